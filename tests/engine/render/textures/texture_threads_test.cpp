// The GUI thread and the level loading thread share the texture pool.
#include "RecordingDevice.h"
#include "TestFiles.h"

#include "engine/render/Texture.h"
#include "engine/render/TexturePool.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// A recording device safe for two threads that counts deletions of ids still
// held by a test thread and deletions of ids deleted before.
class GuardedDevice : public RecordingDevice
{
public:
    int createTexture(const void *pixels, int width, int height, int flags) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return RecordingDevice::createTexture(pixels, width, height, flags);
    }

    void deleteTexture(int id) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_held[id] > 0)
            ++deletedWhileHeld;
        if (!m_deleted.insert(id).second)
            ++deletedTwice;
        RecordingDevice::deleteTexture(id);
    }

    void hold(unsigned id, int change)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held[int(id)] += change;
    }

    int deletedWhileHeld = 0;
    int deletedTwice = 0;

private:
    std::mutex m_mutex;
    std::map<int, int> m_held;
    std::set<int> m_deleted;
};

// Each thread deletes the pending ids while it holds a texture, so an id queued
// too early is deleted under its holder.
void churn(GuardedDevice *device, const std::vector<std::string> &names, int offset)
{
    TexturePool *pool = TexturePool::instance();
    for (int i = 0; i < 2000; ++i) {
        const std::string &name = names[(i + offset) % names.size()];
        const Texture texture = pool->getTexture(name.c_str(), TextureLinear);
        device->hold(texture.id(), 1);
        pool->deletePendingTextures();
        {
            const Texture copy(texture);
            Texture assigned;
            assigned = copy;
        }
        device->hold(texture.id(), -1);
    }
}

TEST(TexturePoolThreads, NoIdIsDeletedWhileHeldOrTwice)
{
    GuardedDevice device;
    const std::vector<std::string> names = {
        writeTga("thread-a", 1, 1, 0xFF0000FF),
        writeTga("thread-b", 1, 1, 0xFF00FF00),
        writeTga("thread-c", 1, 1, 0xFFFF0000),
    };
    std::thread loader(churn, &device, names, 1);
    churn(&device, names, 0);
    loader.join();
    TexturePool::instance()->deletePendingTextures();

    EXPECT_EQ(device.deletedWhileHeld, 0);
    EXPECT_EQ(device.deletedTwice, 0);
    // Nothing is held any more, so every texture made has been deleted.
    EXPECT_TRUE(device.textures.empty());
}

}
