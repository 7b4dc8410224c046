/*
 * Checks on a bare store that a blank commit marks its layer as committed, while only a commit
 * with pixels advances change_count.
 */
#include <gtest/gtest.h>

#include "display/layer_store.h"

namespace glintdeck {
namespace {

TEST(CommitLayer, BlankCommitMarksLayerWithoutMovingCount) {
    LayerStore store;
    FrameBuffer fb;
    commit_layer(store, fb, 3);
    EXPECT_EQ(store.committed[3], 1);
    EXPECT_EQ(store.change_count.load(), 0u);
    fb.set_pixel(5, 7);
    commit_layer(store, fb, 3);
    EXPECT_EQ(store.change_count.load(), 1u);
}

}  // namespace
}  // namespace glintdeck
