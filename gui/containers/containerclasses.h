#pragma once
// Registers the container views with the skin builder's class registries:
// the view classes "align" and "alternative" (the elements of those names)
// and the control classes "alternative" and "ExpansionBox". Runs once per
// process (start-up calls it; a second call does nothing); true.

bool registerContainerClasses();
