#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/backends/web/WebPictureSource.h"
#include "engine/textures/Texture.h"

using namespace engine;

namespace {

class Pictures : public PicturePort {
public:
    State state(const std::string& path) override { return states[path]; }
    void request(const std::string& path) override { requested.push_back(path); }
    bool uploadInto(const std::string& path) override {
        uploaded.push_back(path);
        return uploadWorks;
    }
    std::map<std::string, State> states;
    std::vector<std::string> requested, uploaded;
    bool uploadWorks = true;
};

// A file texture at a path of the page's file system (a PNG header is all it needs).
RefPtr<Texture> pictureAt(const std::string& path) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x04\0\0\0\x04\x08\x06\0\0\0", 29);
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
    return Texture::createFromFile(path);
}

TEST(WebPictureSource, APictureNotDecodedIsAskedForAndPendingUntilItIsReady) {
    std::string root = ::testing::TempDir();
    RefPtr<Texture> t = pictureAt(root + "menu.png");
    ASSERT_TRUE(t);
    Pictures port;
    WebPictureSource source(port, root);
    using R = GlPictureSource::Result;
    using S = PicturePort::State;
    EXPECT_EQ(source.upload(*t), R::Pending);
    EXPECT_EQ(port.requested, (std::vector<std::string>{"menu.png"})) << "named by its content path";
    port.states["menu.png"] = S::Loading;
    EXPECT_EQ(source.upload(*t), R::Pending);
    EXPECT_EQ(port.requested.size(), 1u) << "a picture on its way is not asked for again";
    port.states["menu.png"] = S::Ready;
    EXPECT_EQ(source.upload(*t), R::Uploaded);
    port.uploadWorks = false;
    EXPECT_EQ(source.upload(*t), R::Failed);
    port.states["menu.png"] = S::Failed;
    EXPECT_EQ(source.upload(*t), R::Failed);
}

}  // namespace
