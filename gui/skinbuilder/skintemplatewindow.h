#pragma once
// A skin template shown on its own: built by name for a controller into a
// new document window sized to it, drawn at once, and the window's content
// written as a PNG. The skin snapshot tool and the milestone tests use it.
//
// GUI thread only.

class IController;
class UDocWindow;
class UIWizard;

// The window with the built template as its content, shown and drawn; null
// when the wizard has no template of that name. The caller disposes of the
// window; the controller must outlive it.
UDocWindow* openTemplateWindow(UIWizard& wizard, const char* templateName, IController* controller);
// Draws the window again and writes its content to path; false when the
// window has no content surface or the file cannot be written.
bool writeWindowPng(UDocWindow* window, const char* path);
