#pragma once
#include "core/Globals.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/AllWindows.h"
#include "tests/support/MsgQueue.h"
#include <QtTest>
#include <memory>

// Ends a flow on the demo database: the messages, the windows' host, the
// demo database with its logged-in user and the result-entry flag all go
// first, so that a failed case leaves nothing to the next; then every window
// the flow met must have been scripted and none left open.
inline void endFlowSession(std::unique_ptr<DemoWindows>& demo, std::unique_ptr<ScriptedHost>& host,
                           std::unique_ptr<MsgQueue>& msgs)
{
    const QStringList unhandled = host->unhandled(), leftOpen = host->leftOpen();
    Globals::intResultEntryOpened = 0;
    msgs.reset();
    host.reset();
    demo.reset();
    QVERIFY2(unhandled.isEmpty(), qPrintable(unhandled.join(", ")));
    QVERIFY2(leftOpen.isEmpty(), qPrintable(leftOpen.join(", ")));
}
