#pragma once
// VsNavigation lives beside the page base in editor/base, where every page
// folder can reach it; this name stays for the sources that include it here.

#include "editor/base/vsnavigation.h"
