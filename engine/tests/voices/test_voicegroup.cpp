// Voice groups: the node pool and the three steal modes.

#include <gtest/gtest.h>

#include <vector>

#include "engine/voices/voice.h"
#include "engine/voices/voicegroup.h"

namespace
{

// Key and level are set at construction because the steal modes choose by them and these voices
// are not started.
class StopCountingVoice : public Voice
{
public:
    StopCountingVoice(int key, double level) : Voice(nullptr, 0)
    {
        this->key = uint8_t(key);
        this->level = level;
    }
    bool stop() override
    {
        ++stops;
        return true;
    }
    int stops = 0;
};

TEST(VoiceGroup, FirstInFirstOutMarksTheOldestAndKeepsItUntilItLeaves)
{
    VoiceGroupNodePool pool;
    VoiceGroup group(&pool, 2);
    StopCountingVoice a(60, 1), b(61, 1), c(62, 1);
    VoiceGroupNode* nodeA = group.addVoice(&a);
    group.addVoice(&b);
    EXPECT_EQ(group.overflow, 0);
    group.addVoice(&c);
    // The count of three exceeds the limit of two by one. The stolen node stays linked and counted
    // until removeNode takes it out, so the group may hold more voices than its limit.
    EXPECT_EQ(group.overflow, 1);
    EXPECT_EQ(nodeA->stolen, 1);
    EXPECT_EQ(a.stops, 1);
    EXPECT_EQ(b.stops + c.stops, 0);
    EXPECT_EQ(group.voiceCount, 3);
    EXPECT_EQ(group.head->voice, &c);
    group.removeNode(nodeA);
    EXPECT_EQ(group.voiceCount, 2);
    EXPECT_EQ(group.tail->voice, &b);
    // addVoice can return null, so removing a null node must change nothing.
    group.removeNode(nullptr);
    EXPECT_EQ(group.voiceCount, 2);
}

TEST(VoiceGroup, WithoutANodePoolAVoicePlaysUngrouped)
{
    VoiceGroup group(nullptr, 2);
    StopCountingVoice a(60, 1);
    EXPECT_EQ(group.addVoice(&a), nullptr);
    EXPECT_EQ(group.voiceCount, 0);
    // With neither nodes nor a pool to give them back to, releaseAll must still work.
    group.releaseAll();
    EXPECT_EQ(group.head, nullptr);
}

struct StealCase
{
    const char* name;
    int32_t mode;
    std::vector<std::pair<int, double>> voices;  // key, level; oldest first
    int stolenIndex;
};

TEST(VoiceGroup, StealModesChooseTheVictim)
{
    const StealCase cases[] = {
        {"fifo", 0, {{40, 0.1}, {70, 0.9}, {72, 0.5}}, 0},
        {"lowest amplitude", 1, {{40, 0.9}, {70, 0.2}, {72, 0.5}}, 1},
        // Nothing quieter than the tail's voice: the oldest goes.
        {"lowest amplitude falls back", 1, {{40, 0.1}, {70, 0.2}, {72, 0.5}}, 0},
        // Three bass voices are kept even when one is quieter.
        {"split keeps bass", 2, {{40, 0.1}, {41, 0.2}, {42, 0.3}, {72, 0.5}, {30, 0.4}}, 3},
        {"split four bass", 2, {{40, 0.2}, {41, 0.1}, {42, 0.3}, {43, 0.4}, {72, 0.5}}, 1},
        {"split quieter treble", 2, {{40, 0.5}, {72, 0.2}, {74, 0.3}}, 1},
    };
    for (const StealCase& c : cases)
    {
        VoiceGroupNodePool pool;
        // A limit one below the number of voices makes only the last addVoice overflow, so each
        // case has exactly one victim. That last voice is not the victim in any case.
        VoiceGroup group(&pool, int(c.voices.size()) - 1);
        group.stealMode = c.mode;
        std::vector<StopCountingVoice> voices;
        voices.reserve(c.voices.size());
        for (const auto& [key, level] : c.voices)
            voices.emplace_back(key, level);
        std::vector<VoiceGroupNode*> nodes;
        // Nodes keep the address of their voice, so the vector is filled completely before the
        // first voice is added; growing it later would leave the nodes with dangling pointers.
        for (StopCountingVoice& voice : voices)
            nodes.push_back(group.addVoice(&voice));
        for (size_t i = 0; i < voices.size(); ++i)
        {
            const bool victim = int(i) == c.stolenIndex;
            // Checking the voices that were not chosen as well catches a mode that marks or stops
            // more than one.
            EXPECT_EQ(nodes[i]->stolen, victim) << c.name << " voice " << i;
            EXPECT_EQ(voices[i].stops, victim ? 1 : 0) << c.name << " voice " << i;
        }
    }
}

TEST(VoiceGroupNodePool, HandsOutFiveHundredTwelveNodesThenNull)
{
    VoiceGroupNodePool pool;
    // The limit lies above the pool's 512 nodes, so the pool runs out before any stealing starts.
    // One voice is enough for the whole test, since the group accepts the same voice again and
    // gives it another node.
    VoiceGroup group(&pool, 1000);
    StopCountingVoice voice(60, 1);
    for (int i = 0; i < VoiceGroupNodePool::kUsedNodes; ++i)
        ASSERT_NE(group.addVoice(&voice), nullptr) << i;
    EXPECT_EQ(group.addVoice(&voice), nullptr);
    // The failed add must leave the count alone.
    EXPECT_EQ(group.voiceCount, 512);
    // Removing one node returns it to the pool, which the next add relies on.
    group.removeNode(group.head);
    EXPECT_NE(group.addVoice(&voice), nullptr);
    group.releaseAll();
    EXPECT_EQ(group.voiceCount, 0);
    EXPECT_EQ(group.head, nullptr);
    int count = 0;
    // Draining the pool by hand shows that releaseAll returned each node once: a lost node would
    // make the count too small, and one linked twice would upset the chain.
    while (pool.takeNode() != nullptr)
        ++count;
    EXPECT_EQ(count, 512);
    pool.reset();
    EXPECT_EQ(pool.freeHead, &pool.nodes[0]);
}

}  // namespace
