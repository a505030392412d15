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

// The engine's renderer: frames are drawn in software into an ARGB8888 surface, which is either
// the whole output (off-screen, for scripts and screenshots; needs no display) or copied to a
// window's surface when the frame ends. Unrotated quads (nearly all of them) are composited
// straight into the surface (SoftwareCompositor); rotated ones go through SDL's software
// renderer on the same surface with SDL_RenderGeometry.
//
// Design units are mapped to pixels with the director's viewport, read at the start of every
// frame, so a resized window needs only a new frame size on the director. Outside the viewport
// (the show-all bars) stays black.
//
// File textures are loaded with SDL_image from Texture::getPath() and kept by path; generated
// textures are taken from their pixels and taken again when their version changes. Both are
// kept until forgetTexture() (wired to the texture cache's removal listener) or, for a
// generated texture that has been destroyed, until the next sweep.
//
// NOTE: a window is drawn in software on purpose. Creating an OpenGL context costs about 90 ms
// before the first frame (measured with Mesa under Xvfb) and tens of megabytes, and SDL's own
// software blitters are several times slower than the compositor for blended quads.
class SdlRenderer : public Renderer {
public:
    // Draws into the window's surface; its size follows the window.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, std::string& error);
    // Draws into a surface of width x height pixels of its own.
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
    // The last finished frame.
    bool saveFrameToPng(const std::string& path) override;

    // Drops the renderer's copy of a texture (the texture cache calls this when it lets one go).
    void forgetTexture(const Texture& texture);
    // A new surface of this size (the old frame is lost); a window's renderer follows its
    // window by itself.
    bool resizeOffscreen(int width, int height);
    // Pixel size of what is drawn into.
    void getOutputSize(int& width, int& height) const;
    // RGBA8 rows top-down of the last finished frame; false when there is none.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height);
    bool isOffscreen() const { return window_ == nullptr; }
    // Textures held (for tests of the cache's upkeep).
    size_t cachedTextureCount() const { return files_.size() + generated_.size(); }

private:
    // What the renderer keeps of a texture.
    struct Uploaded {
        std::shared_ptr<CpuImage> image;         // null: the picture could not be loaded
        mutable SDL_Texture* texture = nullptr;  // made on the first rotated draw
    };
    struct Generated {
        Uploaded uploaded;
        unsigned version = 0;
        std::shared_ptr<bool> alive;  // the engine texture's alive flag: false once it is destroyed
    };
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };

    SdlRenderer(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer);
    static bool makeSurface(int width, int height, SDL_Surface*& surface, SDL_Renderer*& renderer,
                            std::string& error);

    const Uploaded* textureFor(const Texture& texture);
    const Uploaded* uploadGenerated(const Texture& texture);
    // The SDL texture of a picture, made on first use (only rotated quads need one).
    SDL_Texture* sdlTextureFor(const Uploaded& u);
    void releaseUploaded(Uploaded& u);
    void releaseAllTextures();
    void sweepGenerated();

    static bool isAxisAligned(const AffineTransform& t);
    void applyClip();
    // Design point to output pixel.
    void toPixel(float x, float y, float& px, float& py) const;
    // Before the compositor writes pixels, SDL must have drawn what it was given earlier.
    void flushSdl();
    void present();

    SDL_Window* window_ = nullptr;      // null off-screen
    SDL_Surface* surface_ = nullptr;    // the frame
    SDL_Renderer* renderer_ = nullptr;  // SDL's software renderer on the surface
    SoftwareCompositor compositor_;
    bool sdlPending_ = false;  // SDL holds draws not yet flushed
    std::unordered_map<std::string, Uploaded> files_;
    std::unordered_map<const Texture*, Generated> generated_;
    std::vector<PixelRect> clips_;
    PixelRect viewport_;
    float scale_ = 1, originX_ = 0, originY_ = 0, winHeight_ = 0;
    bool inFrame_ = false;
    bool clipEmpty_ = false;
    bool hasFrame_ = false;
    unsigned frames_ = 0;
};

}  // namespace engine
