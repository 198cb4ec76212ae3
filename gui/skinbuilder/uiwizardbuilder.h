#pragma once
// Connects the view builder to the layers below it that build templates by
// name: the standard dialog runs a template through UIWizard's builder.
// Installed by the start-up hook "UIWizardBuilder"; it stays for the life of
// the process.

bool installSkinBuilderHooks();
