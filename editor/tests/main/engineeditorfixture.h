#pragma once
// A main editor over a real engine for the tests of the editor's actions and
// file operations: one screen, a toolkit controller, the engine opened with
// program 0 current, and the editor (of the test's own class) as the
// engine's editor.

#include <gtest/gtest.h>

#include "browser/tests/favorites/favoritestesthelpers.h"
#include "engine/programs/vstsamplerpatch.h"
#include "gui/shell/ucontroller.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/events/platformeventloop.h"
#include "platform/windows/platformscreens.h"

template<class Sampler, class Editor>
class EngineEditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformEventLoop::reset();
        PlatformScreens::set({{{0, 0, 1280, 1024}, {}}}, 22);
        controller = new UController;
        sampler.open();
        program = sampler.getProgramPatch(0);
        sampler.setCurrentProgramPatch(program);
        editor = new Editor(&sampler);
        sampler.editorInterface = editor;
    }
    void TearDown() override
    {
        sampler.editorInterface = nullptr;
        editor->release();
        // The favourites the editor's browser made are the program's.
        favoritestest::releaseTestFavorites();
        delete controller;
        PlatformEventLoop::reset();
    }

    PlatformScreens::Scope screens;
    UController* controller = nullptr;
    Sampler sampler;
    VstSamplerPatch* program = nullptr;
    Editor* editor = nullptr;
};

// The same with the settings pool started, for tests that read and write
// settings.
template<class Sampler, class Editor>
class EngineEditorSettingsFixture : public EngineEditorFixture<Sampler, Editor>
{
protected:
    void SetUp() override
    {
        if (FDefaultPool::get()->isClosed())
            FDefaultPool::startUp();
        EngineEditorFixture<Sampler, Editor>::SetUp();
    }
};
