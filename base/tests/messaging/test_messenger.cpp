/*
 * Checks FMessenger, which delivers a message at once through the send functions or queues it
 * through the post functions until dispatchPosted runs a pass. Receivers are addressed directly,
 * by a registered name or by the id of a group. A posted message belongs to the messenger from
 * then on, delivered or not, while a sent one stays the caller's; CountedMessage::alive shows
 * whether posted ones were released. Recorder notes what it receives and can run a hook during
 * delivery, which the tests use to post, dispatch or destroy receivers in the middle of a pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/hostclasses/fhostclasses.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessageforwarder.h"
#include "base/messaging/fmessenger.h"
#include "base/messaging/imessagetarget.h"
#include "base/tests/messaging/test_messenger_helpers.h"

namespace
{

using Names = std::vector<std::string>;

// Every test starts and ends with no counted message alive.
class Messenger : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(CountedMessage::alive, 0); }
    // The messenger member still exists at this point, so a test must have dispatched or cancelled
    // every counted message it posted; one left in the queue fails here.
    void TearDown() override { EXPECT_EQ(CountedMessage::alive, 0); }

    FMessenger messenger;
};

// A receiver that is no CmObject, reached through IMessageTarget.
class Target : public IMessageTarget
{
public:
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (iid == IMessageTarget::iid || iid == FUnknown::iid)
        {
            // The reference handed out is counted, so a caller that forgot to give it back would
            // leave count above 1.
            addRef();
            *object = static_cast<IMessageTarget*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return ++count; }
    int32_t release() override { return --count; }
    int32_t receiveMessage(IMessage* message) override
    {
        names.push_back(message->getName());
        // An arbitrary result that sendMessage has to hand back unchanged.
        return 7;
    }
    // Starts at 1 for the test's own reference. Reaching 0 would delete nothing, since targets
    // live on the stack.
    int32_t count = 1;
    Names names;
};

// An FUnknown that offers neither face.
class Stranger : public FUnknown
{
public:
    // Serves both as a receiver that cannot be reached and as a message that is not an FMessage.
    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }
};

TEST_F(Messenger, DropDuplicateKeepsTheQueuedMessage)
{
    Recorder r, other;
    messenger.post(&r, new CountedMessage("a"), true);
    // A duplicate has the same receiver and the same message name. The new message is the one
    // dropped, so the queued one keeps its place.
    messenger.post(&r, new CountedMessage("a"), true);
    EXPECT_EQ(CountedMessage::alive, 1) << "the second is released at once";
    messenger.post(&r, new CountedMessage("b"), true);
    // The same name for another receiver is no duplicate, which makes three alive: "a" and "b" for
    // r and "a" for other.
    messenger.post(&other, new CountedMessage("a"), true);
    EXPECT_EQ(CountedMessage::alive, 3);
    messenger.dispatchPosted();
    EXPECT_EQ(r.received(), (Names{"a", "b"}));
    EXPECT_EQ(other.received(), Names{"a"});

    // Without dropping, both arrive in posting order.
    Recorder both;
    // The pointers are kept to compare addresses after delivery; the messages themselves are gone
    // by then.
    auto* first = new CountedMessage("a");
    auto* second = new CountedMessage("a");
    messenger.post(&both, first);
    messenger.post(&both, second);
    messenger.dispatchPosted();
    EXPECT_EQ(both.messages, (std::vector<const void*>{first, second}));
}

TEST_F(Messenger, PostsDuringAPassWaitForTheNextPass)
{
    Recorder r;
    r.hook = [&](FMessage* m)
    {
        if (m->isName("first"))
        {
            // Goes into a new queue and not into the one being delivered, so a handler that posts
            // to itself cannot keep a pass running for ever.
            messenger.post(&r, new CountedMessage("later"));
            EXPECT_TRUE(messenger.hasPosted(nullptr));
        }
    };
    messenger.post(&r, new CountedMessage("first"));
    messenger.post(&r, new CountedMessage("second"));
    messenger.dispatchPosted();
    EXPECT_EQ(r.received(), (Names{"first", "second"}));
    EXPECT_TRUE(messenger.hasPosted(&r));
    messenger.dispatchPosted();
    EXPECT_EQ(r.received(), (Names{"first", "second", "later"}));
    EXPECT_FALSE(messenger.hasPosted(nullptr));
}

TEST_F(Messenger, HasPostedDuringAPassSeesTheDeliveryQueueOnlyPerReceiver)
{
    Recorder r, s;
    // Both start with the opposite of the expected value, so a hook that did not run would fail
    // the test.
    bool sawOwn = false, sawAny = true;
    r.hook = [&](FMessage*)
    {
        // With a receiver, the entries still waiting in the current pass count too; with null,
        // just what was posted since the pass began.
        sawOwn = messenger.hasPosted(&s);
        sawAny = messenger.hasPosted(nullptr);
    };
    messenger.post(&r, new CountedMessage("x"));
    messenger.post(&s, new CountedMessage("y"));
    messenger.dispatchPosted();
    EXPECT_TRUE(sawOwn) << "s's entry still waits in the pass";
    EXPECT_FALSE(sawAny) << "nothing new was posted";
}

TEST_F(Messenger, ADispatchInsideAHandlerContinuesThePass)
{
    Recorder r;
    r.hook = [&](FMessage* m)
    {
        if (m->isName("1"))
        {
            messenger.post(&r, new CountedMessage("3"));
            // The inner call first delivers the rest of the running pass and then the new post, so
            // "2" still comes before "3". Without it, "3" would wait for another dispatchPosted.
            messenger.dispatchPosted();
        }
    };
    messenger.post(&r, new CountedMessage("1"));
    messenger.post(&r, new CountedMessage("2"));
    messenger.dispatchPosted();
    EXPECT_EQ(r.received(), (Names{"1", "2", "3"}));
}

TEST_F(Messenger, SkipNextAndBlocked)
{
    Recorder r;
    // The flag applies to the next dispatchPosted call and not to the messages queued at this
    // moment, so both later posts are held back, then delivered by the call after it.
    messenger.skipNextDispatch();
    messenger.post(&r, new CountedMessage("a"));
    messenger.post(&r, new CountedMessage("b"));
    messenger.dispatchPosted();
    EXPECT_TRUE(r.received().empty());
    messenger.dispatchPosted();
    EXPECT_EQ(r.received(), (Names{"a", "b"}));

    // Blocked: nothing is delivered and the skip-next flag stays.
    messenger.post(&r, new CountedMessage("c"));
    messenger.skipNextDispatch();
    // setBlocked returns the previous state: false here, true when the block is lifted.
    EXPECT_FALSE(messenger.setBlocked(true));
    // Two calls, to show that a blocked call does not use up the skip-next flag however often it
    // is made.
    messenger.dispatchPosted();
    messenger.dispatchPosted();
    EXPECT_EQ(r.received().size(), 2u);
    EXPECT_TRUE(messenger.setBlocked(false));
    messenger.dispatchPosted();
    EXPECT_EQ(r.received().size(), 2u) << "the kept skip-next flag took this call";
    messenger.dispatchPosted();
    EXPECT_EQ(r.received(), (Names{"a", "b", "c"}));

    // A cancelled skip leaves the next pass to deliver.
    messenger.post(&r, new CountedMessage("d"));
    messenger.skipNextDispatch();
    messenger.cancelSkipNextDispatch();
    messenger.dispatchPosted();
    EXPECT_EQ(r.received(), (Names{"a", "b", "c", "d"}));
}

TEST_F(Messenger, AReceiverDestroyedWithPendingPostsGetsNone)
{
    // The queue holds no reference to its receivers, so one release destroys this recorder. It is
    // given the messenger so that its pending posts are withdrawn at that moment.
    auto* doomed = new Recorder(&messenger);
    Recorder survivor;
    for (const char* name : {"a", "b", "c"})
        messenger.post(doomed, new CountedMessage(name));
    messenger.post(&survivor, new CountedMessage("d"));
    doomed->release();
    // The three messages for doomed were released with it; "d" for the survivor remains.
    EXPECT_EQ(CountedMessage::alive, 1);
    EXPECT_FALSE(messenger.hasPosted(doomed));
    messenger.dispatchPosted();
    EXPECT_EQ(survivor.received(), Names{"d"});

    // Destroyed by a handler earlier in the same pass: its entries leave the
    // delivery queue too.
    auto* victim = new Recorder(&messenger);
    Recorder killer;
    killer.hook = [&](FMessage*)
    {
        // Clearing the pointer keeps a further call of the hook from releasing the recorder twice.
        if (victim)
        {
            victim->release();
            victim = nullptr;
        }
    };
    // Posted first, so that its hook runs while "v" is already in the queue being delivered.
    messenger.post(&killer, new CountedMessage("k"));
    messenger.post(victim, new CountedMessage("v"));
    messenger.dispatchPosted();
    EXPECT_EQ(killer.received(), Names{"k"});
}

TEST_F(Messenger, CancelByReceiverAndName)
{
    Recorder r, s;
    for (const char* name : {"a", "b", "a"})
        messenger.post(&r, new CountedMessage(name));
    messenger.post(&s, new CountedMessage("a"));
    // Used as a pattern: its name selects what to cancel, and it stays the test's own.
    FMessage probe("a");
    messenger.cancelPostedForObject(&r, &probe);
    // Both posts named "a" for r are gone. What is left is "b" for r and "a" for s.
    EXPECT_EQ(CountedMessage::alive, 2);
    messenger.dispatchPosted();
    EXPECT_EQ(r.received(), Names{"b"});
    EXPECT_EQ(s.received(), Names{"a"});

    // The IMessenger form: a message that is no FMessage counts as null.
    Stranger notAMessage;
    messenger.post(&r, new CountedMessage("x"));
    messenger.post(&r, new CountedMessage("y"));
    // Without a message to compare, all posts for the receiver are cancelled, so "x" and "y" both
    // go.
    messenger.cancelPostedMessages(&r, &notAMessage);
    EXPECT_FALSE(messenger.hasPostedMessages(&r));
}

TEST_F(Messenger, ReceiversThatAreNoCmObjects)
{
    Target target;
    Stranger stranger;
    messenger.post(&target, new CountedMessage("t"));
    messenger.post(&stranger, new CountedMessage("s"));
    messenger.post(nullptr, new CountedMessage("n"));
    // One of the two that cannot be delivered is released as soon as it is posted. The other is
    // gone after the pass at the latest, or TearDown would count it.
    EXPECT_EQ(CountedMessage::alive, 2);
    messenger.dispatchPosted();
    EXPECT_EQ(target.names, Names{"t"});
    EXPECT_EQ(target.count, 1) << "the face was released after delivery";

    FMessage m("direct");
    EXPECT_EQ(messenger.sendMessage(&target, m.asIMessage()), 7);
    EXPECT_EQ(messenger.sendMessage(nullptr, m.asIMessage()), kResultFalse);

    // postMessage takes FMessages only.
    Recorder r;
    // postMessage takes over the single reference from new, even when it gets the message through
    // its IMessage face.
    auto* im = (new CountedMessage("via face"))->asIMessage();
    messenger.postMessage(&r, im);
    messenger.postMessage(&r, &stranger);
    messenger.dispatchPosted();
    EXPECT_EQ(r.received(), Names{"via face"});
}

TEST_F(Messenger, SendToAndSendByName)
{
    // Answers 5 to each message, which tells a delivery from the 0 returned when there is no
    // receiver.
    Recorder r(nullptr, 5);
    FMessage m("hello");
    EXPECT_EQ(messenger.sendTo(&r, &m), 5);
    EXPECT_EQ(messenger.sendTo(nullptr, &m), 0);

    EXPECT_TRUE(messenger.registerName("Main", &r));
    // A name that is taken is refused even for the receiver it already stands for.
    EXPECT_FALSE(messenger.registerName("Main", &r));
    EXPECT_FALSE(messenger.registerName("Other", nullptr));
    EXPECT_EQ(messenger.sendByName("Main", &m), 5);
    EXPECT_EQ(messenger.sendByName("main", &m), 0) << "names compare case-sensitively";
    EXPECT_EQ(m.getRefCount(), 1) << "sending leaves the caller's reference alone";
    EXPECT_EQ(r.getRefCount(), 1) << "the reference held for the call was given back";

    messenger.postByName("Main", new CountedMessage("posted"));
    // The messenger owns the message even when nobody has the name, so it releases it at once and
    // one stays alive.
    messenger.postByName("Nobody", new CountedMessage("lost"));
    EXPECT_EQ(CountedMessage::alive, 1);
    messenger.dispatchPosted();
    // "hello" came once through sendTo and once through sendByName; the attempt with "main"
    // reached nobody.
    EXPECT_EQ(r.received(), (Names{"hello", "hello", "posted"}));

    // Unregistering cancels the receiver's posts.
    messenger.postByName("Main", new CountedMessage("cancelled"));
    EXPECT_TRUE(messenger.unregisterName("Main"));
    EXPECT_FALSE(messenger.unregisterName("Main"));
    EXPECT_EQ(CountedMessage::alive, 0);
    EXPECT_EQ(messenger.sendByName("Main", &m), 0);
    EXPECT_TRUE(messenger.registerName("Main", &r)) << "the name is free again";
    // The recorder is destroyed before the messenger, so its name is taken out while the pointer
    // is still valid.
    EXPECT_TRUE(messenger.unregisterName("Main"));
}

class RecordingForwarder : public FMessageForwarder
{
public:
    void forwardMessage(const char* name, FMessage* message) override
    {
        // Joins both names so that one comparison covers the target, the message and the order.
        forwarded.push_back(std::string(name) + ":" + message->getName());
    }
    Names forwarded;
};

TEST_F(Messenger, NamesAreForwardedOnlyWhenAskedAndAForwarderExists)
{
    Recorder r;
    messenger.registerName("Net", &r);
    FMessage m("ping");
    // Asking for forwarding without a forwarder is no error: the local receiver still gets the
    // message.
    messenger.sendByName("Net", &m, true);  // no forwarder yet

    RecordingForwarder net;
    ASSERT_EQ(FMessenger::getForwarder(), nullptr);
    // The forwarder is shared by all messengers and kept by address. It is set back to null below
    // because net is local to this test.
    FMessenger::setForwarder(&net);
    messenger.sendByName("Net", &m, true);
    messenger.sendByName("Net", &m, false);
    // Forwarding is asked for, but a name without a local receiver is not passed on.
    messenger.sendByName("Unbound", &m, true);
    messenger.postByName("Net", new CountedMessage("pong"), true);
    messenger.postByName("Net", new CountedMessage("quiet"), false);
    FMessenger::setForwarder(nullptr);

    // "pong" is listed before any pass has run, so a post is forwarded when it is made and not
    // when it is delivered.
    EXPECT_EQ(net.forwarded, (Names{"Net:ping", "Net:pong"}));
    messenger.dispatchPosted();
    // Three pings arrive: one before the forwarder was set and two after. Forwarding comes on top
    // of local delivery and does not replace it.
    EXPECT_EQ(r.received(), (Names{"ping", "ping", "ping", "pong", "quiet"}));
    messenger.unregisterName("Net");
}

TEST_F(Messenger, IdGroups)
{
    Recorder a, b, c;
    FMessage m("m");
    EXPECT_FALSE(messenger.sendToId(1, &m)) << "no id yet";
    EXPECT_FALSE(messenger.addToId(1, &a));
    EXPECT_FALSE(messenger.removeId(1));
    // With no group to receive it, the message is released right away.
    messenger.postToId(1, new CountedMessage("nobody"));
    EXPECT_EQ(CountedMessage::alive, 0);

    // Ids count up from 1, which leaves 0 as an id that addToId refuses.
    EXPECT_EQ(messenger.createId(), 1);
    EXPECT_EQ(messenger.createId(), 2);
    EXPECT_EQ(messenger.createId(), 3);
    EXPECT_TRUE(messenger.addToId(1, &a));
    EXPECT_TRUE(messenger.addToId(1, &b));
    EXPECT_TRUE(messenger.addToId(2, &c));
    EXPECT_FALSE(messenger.addToId(4, &c));
    EXPECT_FALSE(messenger.addToId(0, &c));
    EXPECT_TRUE(messenger.sendToId(1, &m));
    EXPECT_TRUE(messenger.sendToId(3, &m)) << "an empty group";
    // Once some id exists, the result is true even when nobody is reached, so it does not tell
    // whether the message was received.
    EXPECT_TRUE(messenger.sendToId(9, &m)) << "an id without a group";
    EXPECT_EQ(a.received(), Names{"m"});
    EXPECT_EQ(b.received(), Names{"m"});
    EXPECT_TRUE(c.received().empty());

    // postToId: a distinct clone for each receiver; the original is released.
    auto* original = new CountedMessage("clone me");
    original->setInt("n", 4);
    messenger.postToId(1, original);
    // The original is released although its clones are still queued; alive does not count the
    // clones.
    EXPECT_EQ(CountedMessage::alive, 0);
    messenger.dispatchPosted();
    ASSERT_EQ(a.messages.size(), 2u);
    ASSERT_EQ(b.messages.size(), 2u);
    // Both clones waited in the queue at the same time, so different addresses mean different
    // objects.
    EXPECT_NE(a.messages[1], b.messages[1]);
    EXPECT_NE(a.messages[1], original);
    EXPECT_EQ(a.received()[1], "clone me");

    // Removing id 1 leaves id 2 naming its own group.
    EXPECT_TRUE(messenger.removeId(1));
    EXPECT_FALSE(messenger.removeId(1));
    EXPECT_FALSE(messenger.addToId(1, &a));
    // c still gets its message through id 2, so removing a group does not renumber the ones after
    // it.
    EXPECT_TRUE(messenger.sendToId(2, &m));
    EXPECT_EQ(c.received(), Names{"m"});
    EXPECT_EQ(a.received().size(), 2u);
    EXPECT_EQ(messenger.createId(), 4) << "removed ids are not handed out again";

    EXPECT_TRUE(messenger.removeFromId(2, &c));
    EXPECT_FALSE(messenger.removeFromId(2, &c));
    EXPECT_TRUE(messenger.sendToId(2, &m));
    EXPECT_EQ(c.received().size(), 1u);
}

TEST_F(Messenger, ACloneSharesNothing)
{
    Recorder r;
    messenger.registerName("r", &r);
    messenger.createId();
    messenger.post(&r, new CountedMessage("queued"));
    CmObject* copy = messenger.clone();
    auto* clone = static_cast<FMessenger*>(copy);
    EXPECT_FALSE(clone->hasPosted(nullptr));
    FMessage m("m");
    // Neither the name nor the id was copied: 0 is the answer for an unknown name, false the one
    // for a messenger without ids.
    EXPECT_EQ(clone->sendByName("r", &m), 0);
    EXPECT_FALSE(clone->sendToId(1, &m));
    clone->post(&r, new CountedMessage("clone's"));
    // Delivers from the clone's own queue, so "queued" stays behind until the source dispatches.
    clone->dispatchPosted();
    EXPECT_EQ(r.received(), Names{"clone's"});
    copy->decrementRefCount();
    messenger.dispatchPosted();
    EXPECT_EQ(r.received(), (Names{"clone's", "queued"}));
    messenger.unregisterName("r");
}

TEST_F(Messenger, DestroyingTheMessengerReleasesQueuedMessages)
{
    // Declared outside the block, so it outlives the messenger that holds a name and two posts for
    // it.
    Recorder r;
    {
        FMessenger local;
        local.registerName("r", &r);
        local.createId();
        local.post(&r, new CountedMessage("a"));
        local.post(&r, new CountedMessage("b"));
    }
    // The destructor released both messages without delivering them.
    EXPECT_EQ(CountedMessage::alive, 0);
    EXPECT_EQ(r.getRefCount(), 1) << "receivers are not released";
}

TEST_F(Messenger, ProgramMessengerAndItsInterface)
{
    FMessenger* global = FMessenger::getGlobal();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(FMessenger::getGlobal(), global);
    // Takes the messenger out of reach without destroying it: restoreGlobal brings back the same
    // object. It has to be restored, since later users in this process would get null.
    FMessenger::releaseGlobal();
    EXPECT_EQ(FMessenger::getGlobal(), nullptr);
    FMessenger::restoreGlobal();
    EXPECT_EQ(FMessenger::getGlobal(), global);

    void* face = nullptr;
    ASSERT_EQ(global->queryInterface(IMessenger::iid, &face), kResultOk);
    auto* im = static_cast<IMessenger*>(face);
    // The count stays at 1 whatever is called, so the face obtained above needs no release.
    EXPECT_EQ(im->addRef(), 1);
    EXPECT_EQ(im->release(), 1);
    Recorder r;
    im->postMessage(&r, new CountedMessage("m"));
    EXPECT_TRUE(im->hasPostedMessages(&r));
    // This messenger outlives the test while the recorder does not, so the post is delivered
    // before the test ends.
    global->dispatchPosted();
    EXPECT_EQ(r.received(), Names{"m"});
}

TEST_F(Messenger, HostClassesOfferMessagesAndTheMessenger)
{
    // What the application object does once at start-up; a second run finds
    // the queue empty.
    FHostClasses::runRegistrations();

    // The entry makes a new message and returns its IMessage face with a single reference, which
    // the lookup passes to the caller. The release below therefore gives 0 and destroys it.
    FUnknown* made = FHostClasses::findClass(IMessage::iid.getBytes());
    ASSERT_NE(made, nullptr);
    FMessage* message = FMessage::fromUnknown(made);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(made, message->asIMessage());
    EXPECT_STREQ(message->getName(), "");
    EXPECT_EQ(message->getRefCount(), 1);
    EXPECT_EQ(made->release(), 0);

    FUnknown* messenger = FHostClasses::findClass(IMessenger::iid.getBytes());
    // This lookup returns the program's existing messenger instead of making one, so there is
    // nothing to release.
    EXPECT_EQ(messenger, static_cast<IMessenger*>(FMessenger::getGlobal()));
    FMessenger::releaseGlobal();
    // The global pointer is read anew at each lookup, so the class gives null while the messenger
    // is released.
    EXPECT_EQ(FHostClasses::findClass(IMessenger::iid.getBytes()), nullptr);
    FMessenger::restoreGlobal();
}

}  // namespace
