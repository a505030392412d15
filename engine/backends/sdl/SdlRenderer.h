#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backends/sdl/DrawCommand.h"
#include "engine/backends/sdl/PictureDecoder.h"
#include "engine/backends/sdl/ScaledPictures.h"
#include "engine/backends/sdl/SdlPicture.h"
#include "engine/backends/sdl/SoftwareCompositor.h"
#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

// The engine's renderer: frames are drawn in software into an ARGB8888 surface, which is either
// the whole output (off-screen, for scripts and screenshots; needs no display) or copied to a
// window's surface when the frame ends. Unrotated quads (nearly all of them) are composited
// straight into the surface (SoftwareCompositor); rotated ones go through SDL's software
// renderer on the same surface with SDL_RenderGeometry.
//
// A frame's draws are recorded and drawn when the frame ends, and only where they differ from
// the frame before (FrameDamage): the surface still holds that frame, so a frame in which a few
// letters appear costs those letters. Inside each damaged box, draws hidden under a later
// opaque one are skipped (drawing starts at the last opaque draw that covers the whole box),
// and pictures drawn scaled at a fixed place are filtered once (ScaledPictures). The result is
// the same, pixel for pixel, as drawing every draw of the frame in order.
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
    // Decodes a file texture's picture on the decoder's threads, to be taken when first drawn.
    void prefetch(const Texture& texture) override;
    // A new surface of this size (the old frame is lost); a window's renderer follows its
    // window by itself.
    bool resizeOffscreen(int width, int height);
    // Pixel size of what is drawn into.
    void getOutputSize(int& width, int& height) const;
    // RGBA8 rows top-down of the last finished frame; false when there is none.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height) override;
    bool isOffscreen() const { return window_ == nullptr; }
    // Textures held (for tests of the cache's upkeep).
    size_t cachedTextureCount() const { return files_.size() + generated_.size(); }

    // Off, every frame is drawn whole: the surface cleared and every draw made in order, none
    // skipped (the reference the optimised frames are tested against). On by default.
    void setDamageTracking(bool on);
    // The boxes the last frame drew (all of the surface when it drew everything).
    const std::vector<PixelBox>& lastDamage() const { return damage_; }
    // The window lost what it showed (it was covered or restored): the next frame shows the
    // whole surface, not only what changed.
    void showWholeNextFrame() { showWhole_ = true; }

private:
    struct Generated {
        std::shared_ptr<const SdlPicture> picture;
        unsigned version = 0;
        std::shared_ptr<bool> alive;  // the engine texture's alive flag: false once it is destroyed
    };

    SdlRenderer(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer);
    static bool makeSurface(int width, int height, SDL_Surface*& surface, SDL_Renderer*& renderer,
                            std::string& error);

    // --- pictures (SdlRendererTextures.cpp) ---
    std::shared_ptr<const SdlPicture> pictureFor(const Texture& texture);
    std::shared_ptr<const SdlPicture> uploadGenerated(const Texture& texture);
    void releaseAllTextures();
    void sweepGenerated();
    // SDL's copies belong to one SDL renderer; they go before it does.
    void dropSdlTextures();

    // --- recording ---
    static bool isAxisAligned(const AffineTransform& t);
    PixelBox currentClip() const;
    // Design point to output pixel.
    void toPixel(float x, float y, float& px, float& py) const;
    // A quad with any other transform, drawn through SDL's geometry.
    void recordTurned(DrawCommand& c, const Rect& destination, const AffineTransform& transform);

    // --- drawing the recorded frame (SdlRendererFrame.cpp) ---
    void paint(const std::vector<PixelBox>& boxes);
    void paintBox(const PixelBox& box);
    // Whether a draw opaque after draw i covers every pixel of `part`.
    bool hiddenLater(size_t i, const PixelBox& part) const;
    void drawCommand(const DrawCommand& c, const PixelBox& clip);
    void drawPicture(const DrawCommand& c);
    void drawTurned(const DrawCommand& c, const PixelBox& clip);
    // Before the compositor writes pixels, SDL must have drawn what it was given earlier.
    void flushSdl();
    void present();

    SDL_Window* window_ = nullptr;      // null off-screen
    SDL_Surface* surface_ = nullptr;    // the frame
    SDL_Renderer* renderer_ = nullptr;  // SDL's software renderer on the surface
    SoftwareCompositor compositor_;
    bool sdlPending_ = false;  // SDL holds draws not yet flushed
    std::unordered_map<std::string, std::shared_ptr<const SdlPicture>> files_;  // null: could not be loaded
    PictureDecoder decoder_;
    std::unordered_map<std::string, PictureDecoder::Result> decoding_;  // asked ahead, not drawn yet
    std::unordered_map<const Texture*, Generated> generated_;
    std::vector<PixelBox> clips_;
    PixelBox viewport_;
    float scale_ = 1, originX_ = 0, originY_ = 0, winHeight_ = 0;
    bool inFrame_ = false;
    bool hasFrame_ = false;
    unsigned frames_ = 0;

    std::vector<DrawCommand> frame_, lastFrame_;  // this frame's draws, the last drawn frame's
    std::vector<size_t> opaque_;                  // draws of this frame with a cover, in order
    std::vector<PixelBox> damage_;
    bool damageTracking_ = true;
    bool wholeFrameNeeded_ = true;  // the surface does not hold the last frame
    bool showWhole_ = true;         // the window does not show the surface
    SDL_Surface* shownOn_ = nullptr;  // the window surface the last frame was shown on
    ScaledPictures scaled_;
};

}  // namespace engine
