/*
 * Compiles the two shaders, links them into one program and turns pixel positions into clip space.
 * build has to succeed first, since it makes the program and looks up the uniforms. use then makes
 * the program current, and only after that may setTargetSize set the scale, because GL writes
 * uniforms to the current program.
 */
#include "engine/backends/gl/GlProgram.h"

#include <GLES2/gl2.h>

#include <vector>

namespace engine {

namespace {

// Pixel rows run downwards, clip space upwards.
constexpr const char* VertexSource = R"(
attribute vec2 position;
attribute vec2 texCoord;
attribute vec4 colour;
uniform vec2 toClip;
varying vec2 uv;
varying vec4 tint;
void main() {
    gl_Position = vec4(position.x * toClip.x - 1.0, 1.0 - position.y * toClip.y, 0.0, 1.0);
    uv = texCoord;
    tint = colour;
}
)";

constexpr const char* FragmentSource = R"(
precision mediump float;
uniform sampler2D picture;
varying vec2 uv;
varying vec4 tint;
void main() {
    gl_FragColor = texture2D(picture, uv) * tint;
}
)";

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports counts the closing zero. With no log it is 0, and the single zeroed
    // char then gives an empty string.
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1));
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

// Gives 0 on failure, after writing the stage and GL's log to `error`.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + infoLog(shader, false);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

bool GlProgram::build(std::string& error) {
    GLuint vertex = compile(GL_VERTEX_SHADER, VertexSource, error);
    if (!vertex) return false;
    GLuint fragment = compile(GL_FRAGMENT_SHADER, FragmentSource, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glBindAttribLocation(program_, Position, "position");
    glBindAttribLocation(program_, TexCoord, "texCoord");
    glBindAttribLocation(program_, Colour, "colour");
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion here and go away with the program, so the
    // paths below have just the program to release.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "shader program: " + infoLog(program_, true);
        glDeleteProgram(program_);
        // Zero keeps the destructor from deleting the same program again.
        program_ = 0;
        return false;
    }
    scaleUniform_ = glGetUniformLocation(program_, "toClip");
    textureUniform_ = glGetUniformLocation(program_, "picture");
    return true;
}

void GlProgram::use() const {
    glUseProgram(program_);
    glUniform1i(textureUniform_, 0);
}

// With a width of 800 the x scale is 0.0025, so pixel 400 lands on clip 400 * 0.0025 - 1 = 0.
// Neither side may be 0.
void GlProgram::setTargetSize(int width, int height) const {
    glUniform2f(scaleUniform_, 2.0f / static_cast<float>(width), 2.0f / static_cast<float>(height));
}

}  // namespace engine
