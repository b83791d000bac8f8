#pragma once

#include "GameDataDirectory.h"
#include "tests/common/MessageCapture.h"

#include "app/FuselingClientGui.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

// The whole game in process on a real window, without splash, music or sound
// output, stepped on a frame clock the test holds.
class HeldClockGame : public ::testing::Test
{
protected:
    HeldClockGame();

    void SetUp() override;
    void TearDown() override;

    // One painted frame at the held clock, then the clock steps on.
    QImage frame(qint64 stepMs = 50);

    GameWorkingDirectory directory;
    MessageCapture messages;
    std::unique_ptr<FuselingClientGui> gui;
    qint64 nowMs = 1000;
};
