/*
 * Runs a real sound device against an output played by hand, so a test decides when frames are
 * consumed and then waits for the audio thread to catch up.
 */
#include "ManualDevice.h"

#include "tests/common/WaitCeiling.h"

#include <chrono>
#include <thread>

ManualDevice::ManualDevice()
    : m_output(new ManualWaveOutput)
    , m_device(m_output)
{
    m_device.open(44100, 256, 16);
    m_device.start();
}

ManualDevice::~ManualDevice()
{
    // Stopped in the body, while both members still exist.
    m_device.stop();
}

SoundDevice &ManualDevice::device()
{
    return m_device;
}

ManualWaveOutput &ManualDevice::output()
{
    return *m_output;
}

void ManualDevice::playBlocks(int blocks)
{
    for (int i = 0; i < blocks; ++i) {
        m_output->play(256);
        waitRendered();
    }
}

bool ManualDevice::waitRendered()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitCeiling);
    // Equal indexes mean the writer has caught up. This is polled every 200 microseconds, and
    // false means WaitCeiling milliseconds passed first.
    while (m_device.writeIndex() != m_device.currentBlock()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}
