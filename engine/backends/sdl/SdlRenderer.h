#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backends/sdl/SoftwareCompositor.h"
#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

// The engine's renderer on SDL_Renderer. Design units are mapped to output pixels with the
// director's viewport, read at the start of every frame, so a resized window needs only a new
// frame size on the director. Outside the viewport (the show-all bars) stays black.
//
// File textures are loaded with SDL_image from Texture::getPath() and kept by path; generated
// textures are uploaded from their pixels and uploaded again when their version changes. Both
// are kept until forgetTexture() (wired to the texture cache's removal listener) or, for a
// generated texture that has been destroyed, until the next sweep.
//
// Off-screen, unrotated quads are composited straight into the surface (SoftwareCompositor);
// rotated ones, and everything on a window, go through SDL_Renderer.
class SdlRenderer : public Renderer {
public:
    // Draws into the window; the renderer is accelerated when the system offers it.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, std::string& error);
    // Draws into a software surface of width x height pixels; needs no display.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height, std::string& error);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame() override;
    void drawTexture(const Texture& texture, const Rect& source, const Rect& destination,
                     const AffineTransform& transform, Color4B tint, bool flipX, bool flipY) override;
    void drawRect(const Rect& destination, const AffineTransform& transform, Color4B color) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    void endFrame() override;
    // The last finished frame. A window's frames are drawn into a texture and copied to the
    // window, because a presented buffer cannot be read back.
    bool saveFrameToPng(const std::string& path) override;

    // Drops the SDL copy of a texture (the texture cache calls this when it lets one go).
    void forgetTexture(const Texture& texture);
    // Off-screen only: a new surface of this size (the old frame is lost).
    bool resizeOffscreen(int width, int height);
    // Pixel size of what is drawn into.
    void getOutputSize(int& width, int& height) const;
    // RGBA8 rows top-down of the last finished frame; false when it cannot be read.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height);
    bool isOffscreen() const { return surface_ != nullptr; }
    // Textures held on the SDL side (for tests of the cache's upkeep).
    size_t cachedTextureCount() const { return files_.size() + generated_.size(); }

private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    // What the SDL side keeps of a texture.
    struct Uploaded {
        SDL_Texture* texture = nullptr;   // null: the picture could not be loaded
        bool opaque = false;              // every pixel has full alpha
        std::shared_ptr<CpuImage> image;  // off-screen only: the compositor's copy
    };
    // A texture made from RGBA8 rows (and the compositor's copy when off-screen).
    Uploaded makeUploaded(const uint8_t* rgba, int w, int h, int pitch);
    void releaseUploaded(Uploaded& u);
    void releaseAllTextures();
    // Before the compositor writes pixels, SDL must have drawn what it was given earlier.
    void flushSdl();
    const Uploaded* textureFor(const Texture& texture);
    const Uploaded* uploadGenerated(const Texture& texture);
    static bool isAxisAligned(const AffineTransform& t);
    void sweepGenerated();
    void applyClip();
    // Design point to output pixel.
    void toPixel(float x, float y, float& px, float& py) const;
    // Window only: draws the frame into a texture of the output's size.
    void prepareFrameTexture();

    struct Generated {
        Uploaded uploaded;
        unsigned version = 0;
        int width = 0, height = 0;
        std::shared_ptr<bool> alive;  // the engine texture's alive flag: false once it is destroyed
    };

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // set for off-screen rendering
    std::unordered_map<std::string, Uploaded> files_;
    std::unordered_map<const Texture*, Generated> generated_;
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::vector<PixelRect> clips_;
    PixelRect viewport_;
    float scale_ = 1, originX_ = 0, originY_ = 0, winHeight_ = 0;
    bool inFrame_ = false;
    bool clipEmpty_ = false;
    unsigned frames_ = 0;
    SDL_Texture* frame_ = nullptr;  // window only: the frame being drawn, then presented
    int frameWidth_ = 0, frameHeight_ = 0;
    bool canTarget_ = false;
    std::unique_ptr<SoftwareCompositor> compositor_;  // off-screen only
    bool sdlPending_ = false;                         // SDL holds draws not yet flushed
};

}  // namespace engine
