/*
 * Defines the interface identifiers for building a component's editor, together with those of the
 * parameter extras and the matrix. Each value must stay as it is, since components built
 * separately compare against the same four words.
 */
#include "gui/plugviews/iplugeditor.h"

#include "gui/plugviews/iplugmatrix.h"
#include "gui/plugviews/iplugparameter.h"

constinit const FUID IParameterListeners::iid(0x6A1937C8, 0x5B9B4C5F, 0xBAA6082C, 0xEEAB330F);
constinit const FUID IParameterFlags::iid(0xAF872C18, 0x62314AFF, 0xB5865060, 0x90323835);
constinit const FUID IPlugConditions::iid(0x4C9BD1A4, 0x68FB4D77, 0x8DEDCCF9, 0x4F01415D);
constinit const FUID IPlugViewFactory::iid(0x5DB44BA4, 0xF1F741D5, 0xBD3121B9, 0x58BA994B);
constinit const FUID IPlugViewFactory2::iid(0x53D29FE8, 0xED00400B, 0x9E6D4DD8, 0x0444B116);
constinit const FUID IViewNode::iid(0xCE305C6E, 0xBE1E4179, 0xA81FD2A3, 0xC87F983B);
constinit const FUID IPlugCommandHandler::iid(0x9FC17BEB, 0x3A514077, 0xA25A7726, 0xD3D3D711);
constinit const FUID IPlugApplyHandler::iid(0x4E1CA221, 0x835F4145, 0xAA605EE8, 0x1C07BE14);
constinit const FUID IPlugSubControllers::iid(0xE9E38A1D, 0xBFA84FBF, 0xA35B5F00, 0x907B66E1);
constinit const FUID IPlugSkinEditor::iid(0x0466B783, 0xA08611D5, 0xBECC00A0, 0xC9A636BC);
constinit const FUID IPlugViewProvider::iid(0xBB0E69FE, 0x9D7242C8, 0xB875F92A, 0xBE66FAAA);
constinit const FUID IPlugResourceReader::iid(0x4B99140E, 0x67E44D4C, 0xA93F8F4F, 0xCEE79F70);
constinit const FUID IMatrix::iid(0x27394E7F, 0x5D124630, 0x9A0A04BB, 0xC58F9AAF);
// Names a class to create, not an interface to query: the host's factory takes it to make a matrix
// value, whose IMatrix face is then asked for by the identifier above.
constinit const FUID kMatrixValueHostClassId(0x41D044E8, 0x3C8641ED, 0x8C35949E, 0xA64E65FF);
