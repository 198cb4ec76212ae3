/*
 * Turns the clickable elements of a skin into controls, choosing the control class from the
 * element's id, its style bits and the bitmaps it names. buildButtonElement is the entry: simple
 * buttons go straight to the scheme, while check boxes, radio groups and switches have builders of
 * their own. A radio group calls back into the wizard to build its buttons, so control can
 * re-enter this code. A switch takes the longest path: the view is made first, and its event
 * handlers and action are attached afterwards because both need the finished view.
 */
#include "gui/skinbuilder/ubuttonbranches.h"

#include <climits>
#include <cstring>
#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/bitmaps/uanimatedbitmap.h"
#include "gui/controls/buttons/ublinkswitch.h"
#include "gui/controls/buttons/uiconswitch.h"
#include "gui/controls/buttons/uswitch.h"
#include "gui/controls/buttons/uswitchbase.h"
#include "gui/controls/buttons/utextswitch.h"
#include "gui/controls/buttons/utransparentbutton.h"
#include "gui/controls/radiogroups/uradiogroup.h"
#include "gui/controls/radiogroups/uradiogroupcontrol.h"
#include "gui/controls/ubitmapcheckbox.h"
#include "gui/controls/ucheckboxbase.h"
#include "gui/controls/ucrossbox.h"
#include "gui/fonts/ufont.h"
#include "gui/help/uhelpbutton.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiscript.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fbuttonnodes.h"
#include "gui/skinbuilder/skincontrolparts.h"
#include "gui/skinbuilder/skinfonts.h"
#include "gui/skinevents/uanimationexecutor.h"
#include "gui/skinevents/uieventcollection.h"
#include "gui/skinevents/uiscriptexecutor.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/texts/ustringvalue.h"

namespace
{

// Scheme control kinds.
enum : int32_t
{
    kTextButtonKind = 0,
    kCheckBoxKind = 2,
    kRadioButtonKind = 3,
    kSchemeSwitchKind = 7,
};

// The bitmap is tested first: a film strip wins over the cross style. A bitmap that is no film
// strip fails the cast, and the element falls through to the cross or the scheme's check box.
UView* buildCheckBox(UIWizard& wizard, FCheckBoxNode* node, UValue* value)
{
    // The two 9s are scheme metric indices for the default width and height, not pixels.
    URect rect = withDefaultSize(node->getRect(), 9, 9);
    uint32_t style = node->getStyle();
    UView* view = nullptr;
    if (UFilmStrip* strip = cmCast<UFilmStrip>(bitmapNamed(wizard, node->getBitmap(), false)))
        view = new UBitmapCheckBox(rect, value, node->getTitle(), strip);
    else if (style & FCheckBoxNode::kCross)
        view = new UCrossBox(rect, value, node->getTitle());
    else
        view = schemeControl(kCheckBoxKind, rect, 0, value, node->getTitle());
    // When the scheme supplies a view of another class, the flags and the font are skipped and the
    // view is returned as it came.
    if (UCheckBoxBase* box = cmCast<UCheckBoxBase>(view))
    {
        if (style & FCheckBoxNode::kRadio)
            box->setCheckFlag(UCheckBoxBase::kRadio, true);
        if (style & FCheckBoxNode::kPush)
            box->setCheckFlag(UCheckBoxBase::kPush, true);
        UFont font;
        if ((style & FCheckBoxNode::kUseFont) && getEnclosingFont(node, &font))
            box->setFont(font);
    }
    return view;
}

// A string-list value makes a group control with its own buttons; any other
// value a group whose buttons are the element's children, stacked by the
// alignment.
UView* buildRadioGroup(UIWizard& wizard, FRadioGroupNode* node, UValue* value, IController* controller)
{
    URect rect = node->getRect();
    if (cmCast<UStringListValue>(value))
    {
        UIDescription* description = wizard.peekDescription();
        UBitmapCollection* bitmaps =
            description && *node->getBitmaps() ? description->getCollection(node->getBitmaps()) : nullptr;
        // Alignments other than kHorizontal, no alignment included, get the same word as a
        // vertical group.
        int16_t orientation = node->getAlignment() == FRadioGroupNode::kHorizontal ? 0x200 : 0x100;
        return new URadioGroupControl(rect, orientation, value, bitmaps);
    }
    // The buttons are built here and not by the wizard's buildChildren, which leaves radio groups
    // alone; if both did it, each button would appear twice.
    URadioGroup* group = new URadioGroup(rect, nullptr, value, int32_t(node->getStyle()));
    int64_t offset = 0;
    for (int32_t index = 0; index < node->getChildCount(); ++index)
    {
        FViewNode* childNode = dynamic_cast<FViewNode*>(node->getChild(index));
        // Elements whose id sorts below kView are passed over, so structure elements are not
        // expanded inside a group.
        if (!childNode || childNode->getElementId() < SkinElement::kView)
            continue;
        // buildView has already added the child to the group. What comes back is the view the
        // controller agreed to, and it only needs placing from here on.
        UView* child = wizard.buildView(group, childNode, controller);
        // With alignment 0 each button keeps the rectangle its own element gave it.
        if (!child || node->getAlignment() == 0)
            continue;
        URect frame = child->getRect();
        int32_t width = frame.right - frame.left;
        int32_t height = frame.bottom - frame.top;
        int32_t at = offset > INT32_MAX ? INT32_MAX : int32_t(offset);
        if (node->getAlignment() == FRadioGroupNode::kVertical)
        {
            // The child's own position is dropped and only its size kept. With heights 20 and 18
            // and a spacing of 4, the tops are 0 and 24, and a third button would start at 46.
            frame = FTypes::Rect(0, at, width, at + height);
            offset += int64_t(height) + node->getSpacing();
        }
        else
        {
            frame = FTypes::Rect(at, 0, at + width, height);
            offset += int64_t(width) + node->getSpacing();
        }
        child->setRect(frame, false);
    }
    return group;
}

// Each non-empty handler text of the switch becomes the view's handler of
// that event: "script:" a skin script, "inline:" the rest of the text
// compiled as a script (both only where the skin scripts have a script
// engine), anything else an animation of the skin on the animated bitmap
// (none without one).
void registerEventHandlers(UIWizard& wizard, FSwitchNode* node, UView* view, UAnimatedBitmap* animated)
{
    UIDescription* description = wizard.peekDescription();
    UIEventCollection& events = UIEventCollection::get();
    for (int32_t event = 0; event < UIEventEntry::kEventCount; ++event)
    {
        // An event without a handler has an empty text, not a null one: the text is read without a
        // null test.
        const char* text = node->getEventHandler(event);
        if (!*text)
            continue;
        // Both prefixes are 7 characters long with the colon, so text + 7 is the script source
        // here and the script's name in the branch below.
        if (std::strncmp(text, "inline:", 7) == 0)
        {
            // Base path and element name are joined by '@': "skins/a" and "Play" give
            // "skins/a@Play". Without a description the name begins with the '@'.
            const std::string sourceName =
                std::string(description ? description->getBasePath() : "") + "@" + node->getName();
            // The executor takes over the compiled script's reference.
            if (UIScript* script = UIScript::compile(text + 7, -1, sourceName.c_str()))
                events.setHandler(view, event, new UIScriptExecutor(script, view));
        }
        else if (std::strncmp(text, "script:", 7) == 0)
        {
            if (UIScript* script = description ? description->getScript(text + 7) : nullptr)
            {
                // The executor takes over one reference. A compiled script brings a fresh one, but
                // this script also belongs to the description, so one is added for the executor to
                // give up.
                script->addRef();
                events.setHandler(view, event, new UIScriptExecutor(script, view));
            }
        }
        else if (animated && description)
        {
            // A text for which the description makes no animation leaves the event without a
            // handler.
            if (UAnimation* animation = description->createAnimation(text, view, animated))
                events.setHandler(view, event, new UAnimationExecutor(animation, animated));
        }
    }
}

// A switch with a title: a transparent button showing the icon, the
// scheme's text button for a plain push button of the scheme's height, else
// a text switch showing the title or the controller's text value of that
// name.
UView* buildTextSwitch(UIWizard& wizard, FSwitchNode* node, UValue* value, IController* controller)
{
    uint32_t style = node->getStyle();
    URect rect = withDefaultSize(node->getRect(), 2, 1);
    UBitmap* bitmap = bitmapNamed(wizard, node->getBitmap(), false);
    // With an icon the title is not passed as a caption; it becomes the view's name, and the
    // background bitmap is not used.
    if (UBitmap* icon = bitmapNamed(wizard, node->getIcon(), false))
    {
        UTransparentButton* button = new UTransparentButton(rect, value, icon, style, nullptr);
        button->setName(node->getTitle());
        return button;
    }
    // The title does double duty: it is also looked up as a value name, so a caption can come from
    // the controller. buildSwitch calls this only for a non-empty title.
    UValue* named = controller ? controller->getValue(node->getTitle()) : nullptr;
    UScheme* scheme = UScheme::getCurrentScheme();
    // The whole style word is compared, so one further style bit is enough to rule out the
    // scheme's button.
    bool plainButton = style == USwitchBase::kPush || style == 3;
    // The height must match the scheme's metric exactly: with a metric of 20, a switch 20 high can
    // become the scheme's button and one 24 high becomes a text switch. A value named by the title
    // also rules the button out, since only the fixed title is passed to it.
    if (!named && scheme && rect.bottom - rect.top == scheme->getMetric(1) && plainButton)
        return schemeControl(kTextButtonKind, rect, 0, value, node->getTitle());
    UTextSwitch* text = nullptr;
    // A value of that name that is not a string still prevents the scheme's button above, yet the
    // fixed title is what the text switch shows.
    if (UStringValue* caption = cmCast<UStringValue>(named))
        text = new UTextSwitch(rect, bitmap, style, value, caption);
    else
        text = new UTextSwitch(rect, bitmap, node->getTitle(), style, value);
    text->setTextOffset(node->getOffset());
    text->setTextAlignment(int32_t(node->getJustification()));
    UFont font;
    if (getEnclosingFont(node, &font))
        text->setFont(font);
    return text;
}

// Tries the scheme's switch, then splits on whether the element has a title. A view from the
// scheme is returned at once, so event handlers and the action reach only views made further down.
UView* buildSwitch(UIWizard& wizard, FSwitchNode* node, UValue* value, IController* controller)
{
    uint32_t style = node->getStyle();
    URect rect = node->getRect();
    // A scheme that makes no such control lets the element go on to its bitmaps or title.
    if (style & FSwitchNode::kSchemeStyle)
        if (UView* view = schemeControl(kSchemeSwitchKind, rect, int32_t(style), value, nullptr))
            return view;

    UView* view = nullptr;
    // Animations of the event handlers draw through a bitmap of their own
    // that stands in for the icon, else the bitmap; a switch with a title
    // has none, so its animations are skipped.
    CmRef<UAnimatedBitmap> animated;
    if (*node->getTitle())
        view = buildTextSwitch(wizard, node, value, controller);
    else
    {
        UBitmap* bitmap = bitmapNamed(wizard, node->getBitmap(), true);
        UBitmap* icon = bitmapNamed(wizard, node->getIcon(), true);
        if (node->hasEventHandlers() && (icon || bitmap))
        {
            // adopt takes the creation reference without adding one, so it is given up when this
            // function returns. The assignment after it replaces whichever pointer was wrapped,
            // and the constructors below then receive the animated bitmap in its place.
            animated = CmRef<UAnimatedBitmap>::adopt(new UAnimatedBitmap(icon ? icon : bitmap));
            (icon ? icon : bitmap) = animated.get();
        }
        // A blink name the controller has no value for counts as no blinking, and the switch is
        // built as an ordinary one.
        UValue* blink = controller && *node->getBlink() ? controller->getValue(node->getBlink()) : nullptr;
        // Blink value and bitmap make a blinking switch, and the icon is left out. Without
        // blinking, bitmap and icon make an icon switch and a bitmap alone a plain one. What
        // remains, such as an icon without a bitmap, becomes a transparent button, whose icon may
        // be null.
        if (blink && bitmap)
            view = new UBlinkSwitch(rect, bitmap, value, blink);
        else if (!blink && bitmap && icon)
            view = new UIconSwitch(rect, bitmap, icon, style, value);
        else if (!blink && bitmap)
            view = new USwitch(rect, value, bitmap, style);
        else
            view = new UTransparentButton(rect, value, icon, style, nullptr);
    }
    if (view && node->hasEventHandlers())
        registerEventHandlers(wizard, node, view, animated.get());

    // "action": the switch's command from the "action" property
    // "category|name"; a '|' at index 0 or none sets nothing.
    if (USwitchBase* sw = cmCast<USwitchBase>(view); sw && (style & FSwitchNode::kActionStyle))
        if (const char* action = node->getProperty("action"))
            if (const char* bar = std::strchr(action, '|'); bar && bar > action)
            {
                // "Transport|Start" has its bar at index 9, giving the category "Transport" and
                // the name "Start". Only the first bar splits, so a later one stays in the name,
                // which needs no copy because it runs to the end of the property.
                std::string category(action, size_t(bar - action));
                sw->setAction(category.c_str(), bar + 1);
            }
    return view;
}

}  // namespace

// The casts below rely on the element id alone to tell the node's class, so an id must go with the
// node type its case names. A null result makes the wizard drop the element together with its
// children.
UView* buildButtonElement(UIWizard& wizard, UView* parent, FViewNode* node, UValue* value, IController* controller)
{
    (void)parent;
    switch (node->getElementId())
    {
        case SkinElement::kButton:
            return schemeControl(kTextButtonKind, withDefaultSize(node->getRect(), 2, 1), 0, value, node->getTitle());
        case SkinElement::kHelpButton:
        {
            // Without a title the button keeps its own caption.
            const char* title = node->getTitle();
            return new UHelpButton(withDefaultSize(node->getRect(), 2, 1), 0, *title ? title : nullptr,
                                   static_cast<FHelpButtonNode*>(node)->getLocator());
        }
        // Both radio button elements get the scheme's control; a bitmap on the node is not read
        // here.
        case SkinElement::kRadioButton:
        case SkinElement::kBitmapRadioButton:
            return schemeControl(kRadioButtonKind, withDefaultSize(node->getRect(), 8, 8), 0, value, node->getTitle());
        case SkinElement::kCheckBox:
            return buildCheckBox(wizard, static_cast<FCheckBoxNode*>(node), value);
        case SkinElement::kRadioGroup:
            return buildRadioGroup(wizard, static_cast<FRadioGroupNode*>(node), value, controller);
        case SkinElement::kSwitch:
            return buildSwitch(wizard, static_cast<FSwitchNode*>(node), value, controller);
        default:
            return nullptr;
    }
}
