/*
 * Loads the skin on a worker thread, storing the outcome as the last act of run, so a GUI thread
 * polling the status cannot take an unfinished load for a finished one.
 */
#include "gui/application/skinloadthread.h"

#include "gui/application/uapplication.h"

SkinLoadThread::SkinLoadThread(UApplication& application) : application(application)
{
    application.skinLoadStatusRef().store(UApplication::kSkinLoading);
    start("FThread");
}

int32_t SkinLoadThread::run()
{
    application.skinLoadStatusRef().store(UApplication::kSkinLoading);
    const bool loaded = application.chooseAndLoadSkin(false);
    application.skinLoadStatusRef().store(loaded ? UApplication::kSkinLoaded : UApplication::kSkinFailed);
    return 0;
}
