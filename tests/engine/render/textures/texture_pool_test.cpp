// The texture pool's sharing and deferred deletion, on the recording device.
#include "RecordingDevice.h"
#include "TestFiles.h"

#include "engine/image/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TexturePool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Remembers the order in which textures are deleted.
class DeletionLog : public RecordingDevice
{
public:
    void deleteTexture(int id) override
    {
        // Logged before the base class erases the record, so the log also keeps ids the device no
        // longer knows.
        deleted.push_back(id);
        RecordingDevice::deleteTexture(id);
    }

    bool exists(unsigned id) const { return textures.count(int(id)) > 0; }

    std::vector<int> deleted;
};

class TexturePoolTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Leave nothing queued for the next test's device, whose ids start afresh.
        pool->deletePendingTextures();
    }

    // Each test has its own device, while the pool below is one singleton for the whole process.
    DeletionLog device;
    TexturePool *pool = TexturePool::instance();
};

// The cache goes by name alone: the second request gets the first texture with the flags it was
// created with, and nothing is uploaded again.
TEST_F(TexturePoolTest, SecondRequestSharesTheTextureAndIgnoresItsFlags)
{
    const std::string name = writeTga("shared", 2, 2, 0xFF112233);
    const Texture first = pool->getTexture(name.c_str(), TextureLinear);
    const Texture second = pool->getTexture(name.c_str(), TextureMipmaps | TextureClamp);
    EXPECT_NE(first.id(), 0u);
    EXPECT_EQ(second.id(), first.id());
    EXPECT_EQ(device.textures.size(), 1u);
    EXPECT_EQ(device.textures[int(first.id())].flags, TextureLinear);
    EXPECT_EQ(device.textures[int(first.id())].pixels, std::vector<unsigned>(4, 0xFF112233));
}

TEST_F(TexturePoolTest, DroppedTextureWaitsForDeletionAndIsLoadedAnew)
{
    const std::string name = writeTga("dropped", 1, 1, 0xFF0000FF);
    unsigned old;
    {
        const Texture texture = pool->getTexture(name.c_str(), 0);
        // Keeps the bare id, which holds no reference, so leaving the scope drops the last holder.
        old = texture.id();
    }
    EXPECT_TRUE(device.exists(old));
    const Texture again = pool->getTexture(name.c_str(), 0);
    // A queued texture isn't revived: the same name loads again under a new id while the old one
    // still waits. The flush must then delete the old id and spare the new one.
    EXPECT_NE(again.id(), old);
    EXPECT_TRUE(device.exists(old));
    pool->deletePendingTextures();
    EXPECT_EQ(device.deleted, std::vector<int>{int(old)});
    EXPECT_TRUE(device.exists(again.id()));
}

TEST_F(TexturePoolTest, CacheEntryLastsUntilTheLastCopyGoes)
{
    const std::string name = writeTga("copied", 1, 1, 0xFFFFFFFF);
    auto original = std::make_unique<Texture>(pool->getTexture(name.c_str(), 0));
    const unsigned id = original->id();
    // Held by pointer so that growing the vector moves pointers rather than textures, and each
    // pop_back() ends exactly one holder.
    auto copies = std::vector<std::unique_ptr<Texture>>();
    for (int i = 0; i < 3; ++i)
        copies.push_back(std::make_unique<Texture>(*original));
    original.reset();
    for (int i = 0; i < 3; ++i) {
        // The lookup returns a temporary holder that is gone by the end of the statement. It must
        // neither add a lasting reference nor drop the entry.
        EXPECT_EQ(pool->getTexture(name.c_str(), 0).id(), id) << i;
        copies.pop_back();
        pool->deletePendingTextures();
        // Two copies remain after the first round, one after the second and none after the third,
        // so only the last round deletes.
        EXPECT_EQ(device.deleted.empty(), i < 2) << i;
    }
    EXPECT_EQ(device.deleted, std::vector<int>{int(id)});
    // The entry went with its last holder; a stale one would hand out the deleted id.
    EXPECT_NE(pool->getTexture(name.c_str(), 0).id(), id);
}

TEST_F(TexturePoolTest, AssigningOverTheOnlyHolderQueuesTheOldTexture)
{
    const Image image(1, 1);
    Texture only = pool->createTexture(image, 0);
    const unsigned old = only.id();
    const Texture other = pool->createTexture(image, 0);
    // Assignment gives up the old texture, whose only holder this was, and joins the holders of
    // the new one.
    only = other;
    EXPECT_EQ(only.id(), other.id());
    pool->deletePendingTextures();
    EXPECT_EQ(device.deleted, std::vector<int>{int(old)});
}

TEST_F(TexturePoolTest, AssigningOverTheLastHolderOfACachedTextureQueuesIt)
{
    const std::string name = writeTga("reassigned", 1, 1, 0xFF00FF00);
    Texture only = pool->getTexture(name.c_str(), 0);
    const unsigned old = only.id();
    // The temporary dies after the assignment, leaving its texture with one holder, so the flush
    // must find the old id alone in the queue.
    only = pool->createTexture(Image(1, 1), 0);
    pool->deletePendingTextures();
    EXPECT_EQ(device.deleted, std::vector<int>{int(old)});
    // Being overwritten also removes the name from the cache, just as destruction does.
    EXPECT_NE(pool->getTexture(name.c_str(), 0).id(), old);
}

TEST_F(TexturePoolTest, AssigningOverOneOfTwoHoldersQueuesNothing)
{
    const Image image(1, 1);
    Texture first = pool->createTexture(image, 0);
    const Texture second(first);
    const Texture other = pool->createTexture(image, 0);
    // The second holder still counts, so giving up the first queues nothing.
    first = other;
    pool->deletePendingTextures();
    EXPECT_TRUE(device.deleted.empty());
    EXPECT_TRUE(device.exists(second.id()));
    EXPECT_NE(second.id(), first.id());
}

TEST_F(TexturePoolTest, SelfAssignmentKeepsTheTexture)
{
    Texture texture = pool->createTexture(Image(1, 1), 0);
    const unsigned id = texture.id();
    // Assigning through a reference avoids the warning some compilers give for a plain
    // self-assignment. If assignment released the old texture before taking the new one, the count
    // would reach zero here and the live id would be queued.
    Texture &same = texture;
    texture = same;
    pool->deletePendingTextures();
    EXPECT_EQ(texture.id(), id);
    EXPECT_TRUE(device.deleted.empty());
}

TEST_F(TexturePoolTest, UncachedTexturesEachGetTheirOwnId)
{
    const Image image(2, 1);
    const Texture a = pool->createTexture(image, TextureClamp);
    const Texture b = pool->createTexture(image, TextureClamp);
    // Textures made from an image without a name have no cache key, so equal pixels and flags
    // still give two uploads.
    EXPECT_NE(a.id(), b.id());
    EXPECT_EQ(device.textures[int(a.id())].width, 2);
    EXPECT_EQ(device.textures[int(a.id())].flags, TextureClamp);
}

TEST_F(TexturePoolTest, NullNameGivesAnEmptyTextureThatTouchesNothing)
{
    {
        const Texture none = pool->getTexture(nullptr, 0);
        EXPECT_EQ(none.id(), 0u);
        // Made from an image, a null name shares no key with another null name either.
        const Image image(2, 1);
        EXPECT_EQ(pool->getTexture(nullptr, image, 0).id(), 0u);
    }
    // Both empty textures are destroyed by now; id 0 must not have entered the queue.
    pool->deletePendingTextures();
    EXPECT_TRUE(device.textures.empty());
    EXPECT_TRUE(device.deleted.empty());
}

TEST_F(TexturePoolTest, MissingImageGivesAWhiteTexture)
{
    const Texture texture = pool->getTexture("no/such/image", 0);
    ASSERT_TRUE(device.exists(texture.id()));
    // The fallback is a single opaque white pixel, so a failed load still yields a valid id.
    EXPECT_EQ(device.textures[int(texture.id())].width, 1);
    EXPECT_EQ(device.textures[int(texture.id())].pixels, std::vector<unsigned>{0xFFFFFFFF});
}

TEST_F(TexturePoolTest, DeletesExactlyTheQueuedIdsLastFirst)
{
    const std::string name = writeTga("queued", 1, 1, 0xFF00FF00);
    const Image image(1, 1);
    const Texture kept = pool->createTexture(image, 0);
    const Texture cachedKept = pool->getTexture(name.c_str(), 0);
    std::vector<int> queued;
    // Each temporary dies at the end of its statement, so the ids enter the queue in creation
    // order.
    for (int i = 0; i < 3; ++i)
        queued.push_back(int(pool->createTexture(image, 0).id()));
    pool->deletePendingTextures();
    // The queue is emptied from its back, hence the reversed list. Held textures, cached or not,
    // don't appear in it.
    EXPECT_EQ(device.deleted, std::vector<int>(queued.rbegin(), queued.rend()));
    EXPECT_TRUE(device.exists(kept.id()));
    EXPECT_TRUE(device.exists(cachedKept.id()));
    device.deleted.clear();
    // A second flush finds nothing, which shows that ids leave the queue once deleted and aren't
    // deleted twice.
    pool->deletePendingTextures();
    EXPECT_TRUE(device.deleted.empty());
}

TEST_F(TexturePoolTest, WrappedIdIsQueuedWhenItsLastHolderGoes)
{
    // Made on the device directly, so the pool first learns of this id from the wrapping texture,
    // which takes over its ownership.
    const int id = device.createTexture(nullptr, 0, 0, 0);
    {
        const Texture wrapped{unsigned(id)};
    }
    pool->deletePendingTextures();
    EXPECT_EQ(device.deleted, std::vector<int>{id});
}

}
