# Sources that cannot share a unity batch (ORV_UNITY) and are compiled alone.
# Each defines, at file scope, a name that a source batched before it defines
# too (a helper or constant in an anonymous namespace, a file-level type alias
# or macro), overloads a neighbour's helper, or meets a neighbour's
# file-level using-directive; the comment names the clashing names. Paths are
# relative to the checkout root. Giving such a name a unique name lets the
# source join its batch again: then drop it from here.
set(ORV_UNITY_ALONE
  appframework/commandeditor/gcommandeditorview.cpp  # kFirstButton
  appframework/commandeditor/gmacrocommandview.cpp  # kMetricButtonWidth kMetricControlHeight kTextButtonKind
  appframework/commandeditor/ucommandsearchdialog.cpp  # kTableOptions
  appframework/commandeditor/ulistkeydialog.cpp  # kTableOptions
  appframework/editing/geditcontrollerwindow.cpp  # isText (as geditcontroller.cpp)
  appframework/editing/gtoolpopup.cpp  # kStripFrames
  appframework/preferenceeditor/gtreeprefinformer.cpp  # walkBelow
  appframework/tests/application/test_applicationobject.cpp  # using namespace apptest, seen by the batch after it
  appframework/tests/application/test_applicationsettings.cpp  # using namespace apptest, seen by the batch after it
  appframework/tests/application/test_opendocumentoptions.cpp  # using namespace apptest, seen by the batch after it
  appframework/tests/editing/test_editcontroller.cpp  # send (as test_executors.cpp)
  appframework/tests/preferencelinks/test_editmodifierview.cpp  # ScriptedAlerts
  appframework/tests/tools/test_gesturemanipulators.cpp  # rectText (as editingtesthelpers.h)
  appframework/tests/tools/test_manipulators.cpp  # pixelAt (as test_dragfeedback.cpp)
  appframework/tests/tools/test_tools.cpp  # Dependent (as test_selecttool.cpp)
  appframework/tools/glinetool.cpp  # displayName
  appframework/tools/gselecttool.cpp  # displayName
  appframework/tools/gsizetool.cpp  # displayName
  appframework/viewers/gtreeviewer.cpp  # windowOf
  appframework/viewers/viewerlinks.cpp  # crossHairEnabled
  base/containers/lists/cmidlinkedlist.cpp  # Chain
  base/containers/lists/cmilinkedlist.cpp  # Chain findPrevious unlinkAfter
  base/containers/lists/cmlinkedlist.cpp  # Chain before unlinkAfter
  base/notification/fplugdependencies.cpp  # Snapshot
  base/object/cmobject.cpp
  base/runtime/fobjectcache.cpp  # nextOf setNext
  io/settings/presets/fpresetpool.cpp  # fileLists programWide
  io/tests/components/test_delegatingunknown.cpp  # Foreign (as test_componentregistry.cpp)
  io/tests/components/test_modules.cpp  # twoClasses (as test_modulecache.cpp)
  io/tests/components/test_servicemanager.cpp  # ScopedHostContext (as test_scriptengine.cpp)
  base/tests/containers/test_cmarchiveforms.cpp  # bytesOf (as test_bitset.cpp)
  base/tests/containers/test_cmdictionary.cpp  # Kind kinds ContainerPtr (as test_cmcontainer.cpp)
  base/tests/containers/test_typedcontainers.cpp  # Keyed (as test_cmilinkedlist.cpp)
  base/tests/containers/test_typedlists.cpp  # walk walkBackwards (as test_typedhash.cpp)
  base/tests/notification/test_notifyinthread.cpp  # Target (as test_messenger.cpp)
  base/tests/notification/test_plugdependencies.cpp  # Watcher events Events (as test_dependencies.cpp)
  io/tests/settings/test_presetpool.cpp  # namesOf (as test_filepresetlist.cpp)
  io/tests/settings/test_presets.cpp  # namesOf (as test_filepresetlist.cpp)
  base/tests/text/test_cmstring.cpp  # textOf (as test_base64.cpp)
  base/tests/text/test_fparser.cpp  # textOf (as test_cmstring.cpp)
  base/tests/text/test_string.cpp  # allocatedEmpty (as test_fstring_stream.cpp)
  base/tests/text/test_wildcard.cpp  # CaseFlagScope (as test_cmstring.cpp)
  base/tests/values/test_cmdate.cpp  # bytesOf (as test_fstring_language.cpp)
  base/tests/values/test_cmtime_text.cpp  # standard (as test_cmtime.cpp)
  base/tests/values/test_expression.cpp  # textOf (as test_cmstring.cpp)
  effects/ambience/parameters/ambienceparametertext.cpp  # maps P (as ambience.cpp)
  effects/ambience/parameters/ambienceprogram.cpp  # kNames
  effects/fx/filter/fx_wah.cpp  # kTwoPi
  effects/fx/randombipolar.cpp  # randomState (as randombipolar.cpp)
  effects/tests/fx/test_dynamics.cpp  # kRate (as test_distortion.cpp)
  effects/vst/audioeffectx.cpp  # answer
  engine/filters/multimodefilter.cpp  # clipUnit
  engine/kernels/vstsamplervoicestereomultimode.cpp  # StereoKernel (as vstsamplervoicestereo.cpp)
  engine/modulation/stepenvelope.cpp  # kChunkVersion
  engine/programs/vstsamplerpatchediting.cpp  # isSelected
  engine/programs/vstsamplerpatchfiles.cpp  # isMuted isSelected kMutedBit
  engine/sampler/vstsamplerclipboard.cpp  # isSelected (as vstsamplerpatch.cpp)
  engine/samplervoices/vstsamplervoicesnotes.cpp  # kPlaying
  engine/samples/wavefilehandler.cpp  # kInst
  engine/tests/convert/test_intfloatconvertergeneric.cpp  # Bytes (as kernelrig.h)
  engine/tests/kernels/test_nchannelfilterkernels.cpp  # kBlock Reference (as test_monokernels.cpp)
  engine/tests/kernels/test_nchannelkernels.cpp  # Policy (as test_monokernels.cpp)
  engine/tests/kernels/test_stereokernels.cpp  # Reference kBlock referenceOf (as test_monokernels.cpp)
  engine/tests/modulation/test_stepenvelope.cpp  # writeRecord (as test_multipointenvelope.cpp)
  engine/tests/modulation/test_vslfo.cpp  # render (as test_mpeprocessor.cpp)
  engine/tests/programs/test_patchchunk.cpp  # bytesOf (as test_multipointenvelope.cpp)
  engine/tests/programs/test_pitchpattern.cpp  # bytesOf (as test_multipointenvelope.cpp)
  engine/tests/programs/test_vsuserparamset.cpp  # bytesOf (as test_multipointenvelope.cpp)
  engine/tests/sampler/test_samplerfiles.cpp  # int32At kFixtures (as test_fxpformat.cpp)
  engine/tests/sampler/test_vstsampler.cpp  # TestSampler (a neighbour's using namespace patchtest)
  engine/tests/zones/test_vstsamplechunk.cpp  # Bytes (as kernelrig.h)
  gui/bitmaps/udibitmap.cpp  # high
  gui/commands/gcommandmanager.cpp  # kCommandKey kOptionKey kShiftKey (as ukeycodeedit.cpp)
  gui/commands/keyfiles/gcommandmanagerstorage.cpp  # bindingAt
  gui/containers/umultipane.cpp  # DeferredDrawing
  gui/controls/buttons/utransparentbutton.cpp  # kLabelColor kLabelInactiveColor
  gui/controls/buttons/uupdownbox.cpp  # elapsedMilliseconds
  gui/controls/knobs/ubitmapknob.cpp  # kSourceCopy
  gui/controls/knobs/uknob.cpp  # kPi
  gui/controls/sliders/ubitmapslider.cpp  # kSmallDataFont kSourceCopy
  gui/controls/sliders/uslider.cpp  # kButtonFaceBrush kButtonFaceElement kGreen
  gui/customviews/floatingitems.cpp  # isFloating
  gui/customviews/ucustomviewlayouts.cpp  # currentDescription
  gui/events/ucarboneventwindows.cpp  # type
  gui/events/uhiview.cpp  # type
  gui/help/uonlinehelp.cpp  # HelpMapReader
  gui/links/ulinkview.cpp  # kMailPrefix
  gui/menus/umenubar.cpp  # kAboutCommand kPreferencesCommand kQuitCommand
  gui/overlays/uoverlaydrawing.cpp  # kLabelFont
  gui/presets/upresetview.cpp  # removeText storeText
  gui/progress/ualertdialog.cpp  # kAttachAll okText
  gui/skin/resources/fbitmapfontnode.cpp  # kDirectionWords
  gui/skinbuilder/ucontrolbranches.cpp  # int32_t (as ubuttonbranches.cpp)
  gui/skinscripts/usapplication.cpp  # kMethods
  gui/skinscripts/usbitmap.cpp  # kMethods kProperties
  gui/skinscripts/usconsole.cpp  # kMethods
  gui/skinscripts/usdrawdevice.cpp  # kMethods
  gui/skinscripts/usrect.cpp  # kMethods kProperties
  gui/skinscripts/usscheme.cpp  # kMethods kProperties
  gui/skinscripts/usskin.cpp  # kMethods
  gui/skinscripts/ustimer.cpp  # kMethods kProperties
  gui/skinscripts/usview.cpp  # kProperties
  gui/tables/umatrixview.cpp  # kListFont
  gui/tables/ustringlist.cpp  # kNamedColumnFlags kNamedColumnWidth kTextPadding
  gui/tests/bitmaps/test_bitmapfonts.cpp  # makeStrip (as test_animations.cpp)
  gui/tests/colors/test_colorsetpopup.cpp  # edges (overloads skintesthelpers.h)
  gui/tests/commands/commandmanagertesthelpers.cpp  # RecordingApplication (as test_application.cpp)
  gui/tests/commands/commandtesthelpers.cpp  # TestApplication activations active
  gui/tests/commands/test_actionprocessors.cpp  # TestApplication application
  gui/tests/commands/test_keycommandstorage.cpp  # Bindings (as test_keycommandfiles.cpp)
  gui/tests/controls/knobs/test_knobsliderwindow.cpp  # solid (as test_containersnapshots.cpp)
  gui/tests/controls/test_bitmapmeters.cpp  # makeValue (as test_joypad.cpp)
  gui/tests/controls/test_bitmapmetersnapshot.cpp  # filled (as test_customimage.cpp)
  gui/tests/controls/test_bitmapscrollbar.cpp  # TimedRecorder (as switchtesthelpers.h)
  gui/tests/controls/test_checkboxes.cpp  # makeValue (as test_bitmapmeters.cpp)
  gui/tests/controls/test_control.cpp  # makeValue (as test_bitmapmeters.cpp)
  gui/tests/controls/test_radiogroups.cpp  # edges (overloads skintesthelpers.h)
  gui/tests/customviews/test_customviewlayouts.cpp  # TestWindow kSkin (as test_customview.cpp)
  gui/tests/customviews/test_customviewmenu.cpp  # kSkin (as test_customview.cpp)
  gui/tests/customviews/test_floatingitems.cpp  # kSkin (as test_customview.cpp)
  gui/tests/drawing/test_colors.cpp  # bytesOf (overloads a neighbour's)
  gui/tests/drawing/test_pens.cpp  # stateOf (as test_brushes.cpp)
  gui/tests/hostcontext/test_hostapplication.cpp  # nativeOf (as test_pathselector.cpp)
  gui/tests/imagedialogs/test_imagedialogs.cpp  # nativePath (as test_icondict.cpp)
  gui/tests/menus/test_menuvalue.cpp  # textOf (as test_keycode.cpp)
  gui/tests/menus/test_nativemenus.cpp  # nativeOf (as test_menumodel.cpp)
  gui/tests/overlays/test_rubberband.cpp  # pixelAt (as test_overlaydrawing.cpp)
  gui/tests/presets/test_presetviews.cpp  # Names (as test_presetlistvalue.cpp)
  gui/tests/progress/test_progressdialog.cpp  # textOf (as test_plugprogress.cpp)
  gui/tests/scroll/test_scrollbar.cpp  # edges (overloads skintesthelpers.h)
  gui/tests/skin/test_controlnodes.cpp  # Pairs (as test_buttonnodes.cpp)
  gui/tests/skin/test_derivedbitmaps.cpp
  gui/tests/skin/test_positionexpression.cpp  # edges (overloads a neighbour's)
  gui/tests/skin/test_skinnodes.cpp  # readNode roundTrip Pairs (as test_buttonnodes.cpp)
  gui/tests/skin/test_skinsettings.cpp  # written (as test_skinnodes.cpp)
  gui/tests/skin/test_skinwriting.cpp  # written (as test_skinnodes.cpp)
  gui/tests/skinbuilder/test_controlbranches.cpp  # frameOf (as test_buttonbranches.cpp)
  gui/tests/skinbuilder/test_specialelements.cpp  # compiledCopy (as test_tableeditingnodes.cpp)
  gui/tests/skinscripts/test_guidescription.cpp  # kSkin (as test_switchevents.cpp)
  gui/tests/tables/test_matrixview.cpp  # edges (overloads skintesthelpers.h)
  gui/tests/text/test_textedit.cpp  # textOf (as test_patternvalue.cpp)
  gui/tests/text/test_textstreamviewer.cpp  # TextRecorder (as test_matrixclient.cpp)
  gui/tests/texteditor/test_texteditor.cpp  # textOf (as test_patternvalue.cpp)
  gui/tests/texteditor/test_textview.cpp  # MessageLog (as test_textdisplay.cpp)
  gui/tests/themes/test_colorthemes.cpp  # Recorder (as test_colorthemepanel.cpp)
  gui/tests/values/test_kinds.cpp
  gui/tests/values/test_numbers.cpp
  gui/tests/values/test_texts.cpp  # textOf (overloads a neighbour's)
  gui/tests/views/test_viewgeometry.cpp  # BorderedView (as test_viewdrawing.cpp)
  gui/text/utextdisplay.cpp  # kLabelColor
  gui/texteditor/utexteditorview.cpp  # kEditCursor
  gui/themes/ucolorthememanager.cpp  # kSchemePrefix
  gui/valueboxes/uvaluebox.cpp  # kLabelFont
  gui/windows/uwindow.cpp  # toNative
  io/alerts/floginhook.cpp  # registeredHook
  io/archives/fsimplearchive.cpp  # findRegisteredClass (as fnewarchive.cpp)
  io/filesystem/fnfilesystemface.cpp  # resultOf (as fattributesface.cpp)
  io/paths/fnpath.cpp  # kIgnoreCase
  io/paths/fpath.cpp  # orEmpty
  io/resources/ffilearchive.cpp  # splitComponents (as fvfilesystem.cpp)
  io/resources/fresourcearchive.cpp  # kLargestProgress kWriteFlag stepDivisor
  io/tests/archives/test_archiveforms.cpp
  io/tests/archives/test_attributefiles.cpp  # AttributeFilesTest
  io/tests/archives/test_binarchive.cpp  # Bytes typedef
  io/tests/archives/test_newarchive.cpp
  io/tests/archives/test_simplearchive.cpp
  io/tests/archives/test_storedforms.cpp  # Bytes fill
  io/tests/archives/test_xmlarchive.cpp
  io/tests/archives/test_xmlarchive_reader.cpp
  base/tests/attributes/test_attributevalue.cpp  # V (as test_attributevaluearchive.cpp)
  base/tests/attributes/test_fattributes_additional.cpp  # namesOf
  io/tests/filesystem/test_fnfilesystem.cpp  # native
  io/tests/filesystem/test_fnfilesystem_folders.cpp  # native
  io/tests/filesystem/test_fnfilesystem_selectors.cpp  # native
  io/tests/filesystem/test_fnfilesystem_volumes.cpp  # native
  io/tests/filesystem/test_fsmonitor.cpp  # native
  io/tests/paths/test_fpath.cpp  # fullText
  io/tests/paths/test_relativepaths.cpp
  io/tests/streams/test_bufferedstream.cpp  # CountingStream
  base/tests/streams/test_memorystream.cpp  # Bytes (as test_nstream.cpp)
  io/tests/streams/test_streamer.cpp  # Bytes (as test_memorystream.cpp)
  io/tests/url/test_urlfile.cpp  # str
  io/tests/url/test_urlhttp.cpp  # str
  io/tests/xml/test_xml_writer.cpp  # escaped
  io/url/furl.cpp  # assignText escapeDigit findEntry (as furl.cpp)
  io/url/furlfilehandler.cpp  # fileHandlerInitializer kOpenFileForReading (as furlfilehandler.cpp)
  io/xml/fxmlentities.cpp  # digitValue kEntities kNone (as fxmlentities.cpp)
  io/xml/fxmlwriter.cpp  # isSpaceChar
  platform/dialogs/platformhelpviewer.cpp  # BuiltInHelpViewer installed
  platform/events/platformappleevent.cpp  # Entry FolderTable
  platform/events/platforminputscript.cpp  # ScriptState active cursorHides
  platform/files/platformfolders.cpp  # isFolder (as platformfiledialog.cpp)
  platform/files/platformlaunch.cpp  # LaunchState State
  platform/files/platformtrash.cpp  # absoluteFromEnvironment withoutTrailingSlashes
  platform/files/platformvolumes.cpp  # isFolder (as platformfiledialog.cpp)
  platform/fonts/platformfonts.cpp  # isFolder
  platform/modules/platformbundle.cpp  # isFolder (as platformvolumes.cpp)
  platform/system/platformclipboard.cpp  # state (as platformmenus.cpp)
  platform/tests/audiounit/test_componentregistry.cpp  # describe (as test_aucarbonviewbase.cpp)
  platform/tests/events/test_platformevents.cpp  # EventLoopTest
  platform/tests/test_platformbundle.cpp  # fs (as test_platformuser.cpp)
  platform/tests/test_platformfiles.cpp  # fs (as test_platformuser.cpp)
  platform/tests/test_platformsecrets.cpp  # fs (as test_platformuser.cpp)
  platform/tests/test_platformtime.cpp  # Releaser
  platform/tests/theme/test_platformtheme.cpp  # ThemeTable kSize
  platform/theme/platformtheme.cpp  # fill (as platformtabs.cpp)
  plugin/adapters/coffscreencontext.cpp  # kCopyMode
  plugin/tests/archives/test_archiveinfo.cpp  # describe (as test_parameters.cpp)
  plugin/tests/system/test_fileservices.cpp  # fs (as test_desktopservices.cpp)
  tools/tests/test_midifile.cpp  # parse (as test_hostoptions.cpp)
  tools/tests/test_wavewriter.cpp  # readAll (as hostprocess.cpp)
)

# orv_unity_alone(<folder>...)
# Marks the listed sources, as the targets of the top level and of the given
# build folders see them, so that no unity batch takes them. Called once
# every folder has been added.
function(orv_unity_alone)
  if(NOT ORV_UNITY OR NOT ORV_UNITY_ALONE)
    return()
  endif()
  list(TRANSFORM ORV_UNITY_ALONE PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  set_source_files_properties(${sources} DIRECTORY ${PROJECT_SOURCE_DIR} ${ARGN}
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
