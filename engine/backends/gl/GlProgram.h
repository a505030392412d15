#pragma once

#include <string>

namespace engine {

// The renderer's one shader program: positions in output pixels, a texture sampled at each
// vertex's coordinates and multiplied by the vertex's premultiplied colour.
class GlProgram {
public:
    // Attribute locations, bound before linking.
    static constexpr unsigned Position = 0, TexCoord = 1, Colour = 2;

    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the GL's log in `error`.
    bool build(std::string& error);
    void use() const;
    // Pixels of the output per unit of clip space: width and height of the target.
    void setTargetSize(int width, int height) const;

private:
    unsigned program_ = 0;
    int scaleUniform_ = -1;
    int textureUniform_ = -1;
};

}  // namespace engine
