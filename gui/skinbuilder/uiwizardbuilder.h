#pragma once
// Connects the view builder to the layers below it that build templates by
// name: the standard dialog runs a template through UIWizard's builder.
// Installed at start-up; a test that installs the hooks uninstalls them.

bool installSkinBuilderHooks();
void uninstallSkinBuilderHooks();
