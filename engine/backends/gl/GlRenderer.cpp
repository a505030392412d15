/*
 * Turns a scene's rectangles and textures into batched GL quads, frame by frame. beginFrame reads
 * the director's viewport and scale, picks the target and sets the GL state. Until endFrame, a
 * draw that can show something maps its corners to pixels and adds four vertices to batch_, which
 * flush sends when the texture or the clip changes or the batch is full. endFrame draws the rest
 * and, with holdIncompleteFrames, copies the buffer to the output only if pending_ is 0. readFrame
 * works on a finished frame only.
 */
#include "engine/backends/gl/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Texture.h"

namespace engine {

namespace {
// Quads per draw call at most; a longer batch is drawn in several.
constexpr size_t MaxQuads = 4096;

// Straight colour to the premultiplied one the blending expects.
void premultiplied(Color4B c, uint8_t (&out)[4]) {
    // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    auto times = [&](uint8_t v) { return static_cast<uint8_t>((v * c.a + 127) / 255); };
    out[0] = times(c.r);
    out[1] = times(c.g);
    out[2] = times(c.b);
    out[3] = c.a;
}
}  // namespace

GlRenderer::GlRenderer(Options options) : options_(std::move(options)) {}

std::unique_ptr<GlRenderer> GlRenderer::create(Options options, std::string& error) {
    if (!options.pictures || !options.outputSize) {
        error = "the GL renderer needs a picture source and the output size";
        return nullptr;
    }
    std::unique_ptr<GlRenderer> r(new GlRenderer(std::move(options)));
    // A failed setUp destroys the half-made renderer. GL ignores the name 0, so the destructor may
    // delete handles that were not created yet.
    if (!r->setUp(error)) return nullptr;
    return r;
}

bool GlRenderer::setUp(std::string& error) {
    if (!program_.build(error)) return false;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // Two triangles per quad over its corners 0 1 2 3 (bottom-left, bottom-right, top-left, top-right).
    std::vector<uint16_t> indices;
    indices.reserve(MaxQuads * 6);
    for (size_t q = 0; q < MaxQuads; ++q) {
        // With 4096 quads the highest index is 4096 * 4 - 1 = 16383, which fits in 16 bits. Quad 1
        // gets 4 5 6 6 5 7.
        auto base = static_cast<uint16_t>(q * 4);
        for (int i : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<uint16_t>(base + i));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Solid rectangles sample one white texel, so every quad goes through the same shader.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter wants mipmaps; without them the texture would be incomplete and
    // sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while setting up";
        return false;
    }
    return true;
}

GlRenderer::~GlRenderer() {
    for (auto& [path, f] : files_) glDeleteTextures(1, &f.id);
    for (auto& [key, g] : generated_) glDeleteTextures(1, &g.id);
    glDeleteTextures(1, &white_);
    if (frameTexture_) glDeleteTextures(1, &frameTexture_);
    if (frameBuffer_) glDeleteFramebuffers(1, &frameBuffer_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
}

// Design y runs upwards, pixel y downwards. With winHeight_ 320, scale_ 2 and originY_ 10, design
// y 300 becomes 10 + 20 * 2 = 50.
void GlRenderer::toPixel(Vec2 design, float& px, float& py) const {
    px = originX_ + design.x * scale_;
    py = originY_ + (winHeight_ - design.y) * scale_;
}

// The frame's own buffer follows the output's size (holdIncompleteFrames only).
void GlRenderer::prepareTarget() {
    if (!options_.holdIncompleteFrames) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    if (!frameBuffer_) {
        glGenFramebuffers(1, &frameBuffer_);
        glGenTextures(1, &frameTexture_);
    }
    // Bound before the size check, because copyToOutput leaves the output bound at the end of a
    // complete frame.
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    if (frameW_ == targetW_ && frameH_ == targetH_) return;
    glBindTexture(GL_TEXTURE_2D, frameTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, targetW_, targetH_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTexture_, 0);
    frameW_ = targetW_;
    frameH_ = targetH_;
}

void GlRenderer::beginFrame() {
    const Director& d = Director::getInstance();
    Rect vp = d.getViewport();
    scale_ = d.getViewScale();
    originX_ = vp.origin.x;
    originY_ = vp.origin.y;
    winHeight_ = d.getWinSize().height;
    viewport_ = PixelRect{static_cast<int>(std::lround(vp.origin.x)), static_cast<int>(std::lround(vp.origin.y)),
                          static_cast<int>(std::lround(vp.size.width)),
                          static_cast<int>(std::lround(vp.size.height))};
    options_.outputSize(targetW_, targetH_);
    // An output of zero size would make setTargetSize divide by zero.
    targetW_ = std::max(targetW_, 1);
    targetH_ = std::max(targetH_, 1);
    prepareTarget();
    glViewport(0, 0, targetW_, targetH_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // The scissor also limits glClear; with it off, the black reaches the whole target, beyond the
    // viewport too.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    program_.use();
    program_.setTargetSize(targetW_, targetH_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(GlProgram::Position);
    glEnableVertexAttribArray(GlProgram::TexCoord);
    glEnableVertexAttribArray(GlProgram::Colour);
    // Attribute pointers remember the buffer bound to GL_ARRAY_BUFFER when they are set, so
    // vertexBuffer_ has to be bound before them. flush refills that same buffer, so they stay
    // right for the whole frame.
    glVertexAttribPointer(GlProgram::Position, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(GlProgram::TexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(GlProgram::Colour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, colour)));
    clips_.clear();
    applyClip();
    pending_ = 0;
    inFrame_ = true;
    presented_ = false;
}

void GlRenderer::applyClip() {
    // Quads already batched belong to the old clip, and flush needs the old clipEmpty_ to judge
    // them, so it runs before either changes.
    flush();
    PixelRect r = clips_.empty() ? viewport_ : clips_.back();
    clipEmpty_ = r.w <= 0 || r.h <= 0;
    // For a target 600 high, a clip at y 100 with height 50 gets scissor y 600 - 150 = 450.
    glEnable(GL_SCISSOR_TEST);
    // Scissor rows count from the bottom of the target.
    glScissor(r.x, targetH_ - (r.y + r.h), std::max(r.w, 0), std::max(r.h, 0));
}

// Cuts the rectangle with the clip in force, so a nested clip can only shrink the area. No node
// transform is applied: the rectangle has to be in the window's design units already.
void GlRenderer::pushClip(const Rect& designRect) {
    float x0, y0, x1, y1;
    toPixel(Vec2(designRect.minX(), designRect.maxY()), x0, y0);  // top-left in pixels
    toPixel(Vec2(designRect.maxX(), designRect.minY()), x1, y1);
    PixelRect outer = clips_.empty() ? viewport_ : clips_.back();
    // Edges are rounded, not sizes, so two clips that share an edge meet on the same pixel: 10.5
    // becomes 11 for both.
    int l = std::max(outer.x, static_cast<int>(std::floor(x0 + 0.5f)));
    int t = std::max(outer.y, static_cast<int>(std::floor(y0 + 0.5f)));
    int r = std::min(outer.x + outer.w, static_cast<int>(std::floor(x1 + 0.5f)));
    int b = std::min(outer.y + outer.h, static_cast<int>(std::floor(y1 + 0.5f)));
    // Clips that miss each other would give a negative size. As 0 it sets clipEmpty_, which stops
    // drawing, yet the clip is still pushed so that its popClip finds a match.
    clips_.push_back(PixelRect{l, t, std::max(0, r - l), std::max(0, b - t)});
    applyClip();
}

void GlRenderer::popClip() {
    if (clips_.empty()) {
        log("GlRenderer: popClip without a matching pushClip");
        return;
    }
    clips_.pop_back();
    applyClip();
}

void GlRenderer::quad(unsigned texture, const Vec2 (&corners)[4], const float (&uv)[8], Color4B colour) {
    // A full batch holds MaxQuads * 4 vertices, which is all the index buffer covers.
    if (texture != batchTexture_ || batch_.size() >= MaxQuads * 4) {
        flush();
        batchTexture_ = texture;
    }
    Vertex v{};
    premultiplied(colour, v.colour);
    for (int i = 0; i < 4; ++i) {
        toPixel(corners[i], v.x, v.y);
        v.u = uv[i * 2];
        v.v = uv[i * 2 + 1];
        batch_.push_back(v);
    }
}

void GlRenderer::drawTexture(const Texture& texture, const Rect& source, const Rect& destination,
                             const AffineTransform& transform, Color4B tint, bool flipX, bool flipY) {
    // These returns come before textureFor, so a picture that would not show is neither asked for
    // nor counted as pending.
    if (!inFrame_ || clipEmpty_ || tint.a == 0 || destination.size.width == 0 || destination.size.height == 0)
        return;
    float tw = static_cast<float>(texture.getPixelsWide()), th = static_cast<float>(texture.getPixelsHigh());
    if (tw <= 0 || th <= 0) return;
    // This may flush the batch in order to upload pixels. 0 means there is nothing to draw; for a
    // picture still on its way, pending_ has then gone up.
    unsigned id = textureFor(texture);
    if (!id) return;
    // Texture rows run top-down while design y runs upwards: the source's top edge is its minY.
    float u0 = source.minX() / tw, u1 = source.maxX() / tw;
    float vTop = source.minY() / th, vBottom = source.maxY() / th;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(vTop, vBottom);
    const Vec2 corners[4] = {transform.apply(Vec2(destination.minX(), destination.minY())),
                             transform.apply(Vec2(destination.maxX(), destination.minY())),
                             transform.apply(Vec2(destination.minX(), destination.maxY())),
                             transform.apply(Vec2(destination.maxX(), destination.maxY()))};
    const float uv[8] = {u0, vBottom, u1, vBottom, u0, vTop, u1, vTop};
    quad(id, corners, uv, tint);
}

void GlRenderer::drawRect(const Rect& destination, const AffineTransform& transform, Color4B color) {
    if (!inFrame_ || clipEmpty_ || color.a == 0 || destination.size.width == 0 || destination.size.height == 0)
        return;
    const Vec2 corners[4] = {transform.apply(Vec2(destination.minX(), destination.minY())),
                             transform.apply(Vec2(destination.maxX(), destination.minY())),
                             transform.apply(Vec2(destination.minX(), destination.maxY())),
                             transform.apply(Vec2(destination.maxX(), destination.maxY()))};
    // All four corners sample the middle of the one white texel, so the colour alone decides the
    // result and neighbouring solid rectangles share a batch.
    const float uv[8] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    quad(white_, corners, uv, color);
}

void GlRenderer::flush() {
    if (batch_.empty()) return;
    if (!clipEmpty_) {
        glBindTexture(GL_TEXTURE_2D, batchTexture_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(),
                     GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    }
    batch_.clear();
}

void GlRenderer::endFrame() {
    if (!inFrame_) return;
    // The last quads still need the current scissor, so they are drawn before it is switched off.
    // It has to be off for copyToOutput, which covers the whole output.
    flush();
    inFrame_ = false;
    if (!clips_.empty()) {
        log("GlRenderer: %zu clip(s) still pushed at the end of the frame", clips_.size());
        clips_.clear();
    }
    glDisable(GL_SCISSOR_TEST);
    // pending_ counts draws that lacked their picture, so one missing picture drawn twice adds 2.
    lastPending_ = pending_;
    // After the flush no batched quad can refer to a texture the sweep deletes.
    if (++frames_ % 120 == 0) sweepGenerated();
    hasFrame_ = true;
    if (options_.holdIncompleteFrames && pending_ == 0) copyToOutput();
}

// The finished frame's buffer onto the output, as one quad without blending.
void GlRenderer::copyToOutput() {
    // The frame's buffer must be unbound before its texture is sampled: reading a texture while
    // drawing into it is undefined in GL.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, targetW_, targetH_);
    glDisable(GL_BLEND);
    Vertex v[4] = {};
    const float w = static_cast<float>(targetW_), h = static_cast<float>(targetH_);
    // Pixel row h is the bottom of the output and v 0 the bottom of the frame texture, so the
    // picture stays upright.
    const float corner[4][4] = {{0, h, 0, 0}, {w, h, 1, 0}, {0, 0, 0, 1}, {w, 0, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        v[i] = Vertex{corner[i][0], corner[i][1], corner[i][2], corner[i][3], {255, 255, 255, 255}};
    }
    glBindTexture(GL_TEXTURE_2D, frameTexture_);
    // Program, scale, attribute pointers and index buffer are still those of beginFrame; the first
    // six indices make this quad.
    glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    glEnable(GL_BLEND);
}

void GlRenderer::redrawScene() {
    beginFrame();
    if (Scene* scene = Director::getInstance().getRunningScene()) scene->visit(*this, AffineTransform::identity());
    endFrame();
}

bool GlRenderer::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    rgba.clear();
    width = height = 0;
    if (inFrame_ || !hasFrame_) {
        log("GlRenderer: no finished frame to read");
        return false;
    }
    // A window that has shown its frame has lost its pixels; the scene stands as it was drawn.
    if (presented_ && !options_.holdIncompleteFrames) redrawScene();
    glBindFramebuffer(GL_FRAMEBUFFER, options_.holdIncompleteFrames ? frameBuffer_ : 0);
    // Taken after a possible redraw, which may have found a new output size.
    width = targetW_;
    height = targetH_;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL rows run upwards; frames are read top-down, with full alpha as the window shows them.
    rgba.resize(rows.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    // With a height of 3, output row 0 comes from GL row 2 and output row 2 from GL row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride, rgba.data() + y * stride);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return glGetError() == GL_NO_ERROR;
}

bool GlRenderer::saveFrameToPng(const std::string& path) {
    if (path.empty() || !options_.writePng) return false;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readFrame(rgba, w, h)) return false;
    return options_.writePng(path, rgba, w, h);
}

}  // namespace engine
