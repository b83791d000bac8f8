/*
 * Draws the replay notice in a 1920 x 1080 GL window and judges it by the pixels of the grabbed
 * frames. startLongReplay() keeps GamePlayback busy, the tests set the game state directly, and
 * frameAt() sets the window's clock before it takes a picture. The window and the drawable are
 * shared by the suite, while the replay and the state live in singletons that outlast a test.
 * TearDown() therefore aborts the replay and puts the state back to 1.
 */
#include "GLTestWindow.h"

#include "client/GamePlayback.h"
#include "client/GamePlaybackDisplay.h"
#include "client/GameStateMachine.h"
#include "engine/core/FileStream.h"
#include "engine/render/Drawable.h"
#include "engine/render/GLDevice.h"
#include "engine/render/GlobalTime.h"
#include "engine/render/TexturePool.h"
#include "server/protocol/Packet.h"
#include "server/protocol/TimePacket.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Draws the notice as the 3D view does, last in its frame.
class NoticeDrawable : public Drawable
{
public:
    explicit NoticeDrawable(RenderDevice *device)
        : Drawable(device, true)
        , display(nullptr)
    {
    }

    void initialize() override { display.initialize(); }
    void paint() override { display.draw(GlobalTime::currentTime()); }

    GamePlaybackDisplay display;
};

// Pixels of the notice's band that the text lights up over the black frame.
int litPixels(const QImage &frame)
{
    // Rows 600 to 759 hold the notice. The threshold of 30 lies above the black background and
    // well below the text's brightest grey of 60 to 90, so dim edge pixels are left out.
    int lit = 0;
    for (int y = 600; y < 760; ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (qGray(frame.pixel(x, y)) > 30)
                ++lit;
    return lit;
}

// A replay that stays busy: its second packet is due an hour later.
void startLongReplay(const QString &directory)
{
    QByteArray bytes;
    // The first packet is due at once and the second at 13:00, so isPlaying() stays true for as
    // long as a test needs.
    for (int ms : {0, 3600000}) {
        TimePacket packet(10);
        packet.setTime(QTime(12, 0).addMSecs(ms));
        // Comes after setTime(), so that the stamp is part of the bytes appended below.
        packet.serialize();
        bytes += packet;
    }
    const QString path = directory + "/long.tqr";
    QFile file(path);
    // A failure here leaves this helper but not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closed before load() opens the same path, so that the buffered bytes are on disk.
    file.close();
    GamePlayback::instance()->load(path);
    GamePlayback::instance()->replay();
}

// One window for the suite: the fonts of the pool live as long as the first GL context that made them.
class ReplayNotice : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FileStream::addSearchPath(FUSELING_DATA_DIR);
        addShaderSearchPath();
        window = new GLTestWindow(1920, 1080);
        // Registered before open(), so that the drawable is made while the window initialises. The
        // search paths above must be known by then.
        window->setOnInitialize([] { notice = new NoticeDrawable(window->device()); });
        // Kept instead of asserted here, so that SetUp() can fail each test when the window did
        // not open.
        opened = window->open();
    }

    static void TearDownTestSuite()
    {
        // The drawable and the pool's pending textures go first, while the window and its GL
        // context still exist to release them.
        delete notice;
        notice = nullptr;
        TexturePool::instance()->deletePendingTextures();
        delete window;
        window = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(opened);
        // The playback hands out packets by pointer and nobody else takes them here, so they are
        // deleted on arrival. With context as the receiver the connection ends with the test, and
        // a later test's packets are not deleted twice.
        QObject::connect(GamePlayback::instance(), &GamePlayback::playBack, &context, [](Packet *p) { delete p; });
    }

    void TearDown() override
    {
        GamePlayback::instance()->abort();
        GameStateMachine::instance()->setState(1);
    }

    QImage frameAt(float seconds)
    {
        window->setClock(seconds);
        return window->frame();
    }

    static inline GLTestWindow *window = nullptr;
    static inline NoticeDrawable *notice = nullptr;
    static inline bool opened = false;
    QTemporaryDir directory;
    QObject context;
};

TEST_F(ReplayNotice, BlinksOneSecondOnOneSecondOffWhileTheDemoPlaysARound)
{
    startLongReplay(directory.path());
    ASSERT_TRUE(GamePlayback::instance()->isPlaying());
    for (int state : {2, 3}) {
        GameStateMachine::instance()->setState(state);
        // Odd whole seconds are lit: 1.25, 3.75 and 5.9. The others are dark, and 4.0 falls
        // exactly on a switch from lit to dark.
        for (float seconds : {0.25f, 1.25f, 2.5f, 3.75f, 4.0f, 5.9f}) {
            SCOPED_TRACE(testing::Message() << "state " << state << " at " << seconds << " s");
            const QImage frame = frameAt(seconds);
            const bool on = int(seconds) % 2 == 1;
            if (on)
                EXPECT_GT(litPixels(frame), 2000);
            else
                EXPECT_EQ(litPixels(frame), 0);
            // Keeps one lit and one dark picture. Both times are exact in binary, so comparing
            // floats with == works.
            if (state == 2 && (seconds == 1.25f || seconds == 2.5f))
                savePicture(frame, on ? "on" : "off");
        }
    }
}

TEST_F(ReplayNotice, StaysHiddenWithoutAReplayOrOutsideARound)
{
    // 1.5 s falls in a lit second, so the dark frame is due to the missing replay and not to the
    // blinking.
    GameStateMachine::instance()->setState(3);
    EXPECT_EQ(litPixels(frameAt(1.5f)), 0);
    startLongReplay(directory.path());
    GameStateMachine::instance()->setState(1);
    EXPECT_EQ(litPixels(frameAt(3.5f)), 0);
    GameStateMachine::instance()->setState(2);
    // Same time and same replay as the dark frame before, so the state alone makes the difference.
    EXPECT_GT(litPixels(frameAt(3.5f)), 2000);
}

TEST_F(ReplayNotice, TheNoticeIsFaintWhiteTextCentredAcrossTheScreen)
{
    startLongReplay(directory.path());
    GameStateMachine::instance()->setState(2);
    const QImage frame = frameAt(1.5f);
    // The bounds start crossed over, at 1920 and 0. If no pixel is lit they stay that way and the
    // assertion below fails.
    int left = frame.width();
    int right = 0;
    int brightest = 0;
    for (int y = 600; y < 760; ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb pixel = frame.pixel(x, y);
            if (qGray(pixel) <= 30)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            brightest = std::max(brightest, qGray(pixel));
            // White text: no colour cast.
            EXPECT_LE(std::abs(qRed(pixel) - qBlue(pixel)), 2);
        }
    ASSERT_LT(left, right);
    // 960 is half the window's width. The 12 pixels of play allow for uneven glyph edges.
    EXPECT_NEAR((left + right) / 2.0, 960.0, 12.0);
    // Alpha 0.3 over black.
    EXPECT_GE(brightest, 60);
    // White at alpha 0.3 gives 0.3 * 255 = 76.5, near the middle of the range.
    EXPECT_LE(brightest, 90);
    // Nothing above or below its line.
    for (int y : {100, 400, 900})
        for (int x = 0; x < frame.width(); x += 4)
            EXPECT_LE(qGray(frame.pixel(x, y)), 30);
}

}
