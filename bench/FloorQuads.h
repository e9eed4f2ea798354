#pragma once

// The raw GLES2 floors the benchmarks measure the engine against: textured quads, optionally tinted by a
// per-vertex colour as the engine's sprite shader tints them, recomputed, uploaded and drawn with one call;
// and the test image and sprite motion the scenes share. Header-only and GLES2 alone, so that scene_floor
// links nothing of ours.
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tessera::bench {

// x, y, u, v and, in the fifth slot, four colour bytes (left unread by the plain floor).
constexpr int kFloorFloatsPerVertex = 5;
constexpr int kFloorFloatsPerQuad = 4 * kFloorFloatsPerVertex;

// Attributes 0 a_position, 1 a_texCoord and, tinted, 2 a_color; uniforms u_mvp and u_tex. Zero when the
// program does not link. highp: the fragment shader's floats at high precision instead of medium (what the
// precision costs the rasteriser).
inline GLuint makeFloorProgram(bool tinted, bool highp = false) {
    const char* vs =
        tinted
            ? "attribute vec2 a_position; attribute vec2 a_texCoord; attribute vec4 a_color; uniform mat4 "
              "u_mvp;\n"
              "varying vec2 v_uv; varying lowp vec4 v_color;\n"
              "void main() { v_uv = a_texCoord; v_color = a_color; gl_Position = u_mvp * vec4(a_position, "
              "0.0, 1.0); }\n"
            : "attribute vec2 a_position; attribute vec2 a_texCoord; uniform mat4 u_mvp; varying vec2 v_uv;\n"
              "void main() { v_uv = a_texCoord; gl_Position = u_mvp * vec4(a_position, 0.0, 1.0); }\n";
    const char* fs = tinted ? "precision mediump float; varying vec2 v_uv; varying lowp vec4 v_color; "
                              "uniform sampler2D u_tex;\n"
                              "void main() { gl_FragColor = v_color * texture2D(u_tex, v_uv); }\n"
                            : "precision mediump float; varying vec2 v_uv; uniform sampler2D u_tex;\n"
                              "void main() { gl_FragColor = texture2D(u_tex, v_uv); }\n";
    std::string fragment = fs;
    if (highp)
        fragment.replace(fragment.find("mediump"), 7, "highp");
    fs = fragment.c_str();
    GLuint program = glCreateProgram();
    for (auto [type, source] :
         {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vs}, {GL_FRAGMENT_SHADER, fs}}) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_texCoord");
    glBindAttribLocation(program, 2, "a_color");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// buffers[0] for the vertices, buffers[1] holding the indices of `quads` quads (two triangles each); no
// buffer is left bound.
inline void makeFloorBuffers(GLuint buffers[2], int quads) {
    std::vector<GLushort> indices(static_cast<size_t>(quads) * 6);
    for (int q = 0; q < quads; ++q) {
        const GLushort b = static_cast<GLushort>(q * 4);
        const GLushort quad[6] = {b,
                                  static_cast<GLushort>(b + 1),
                                  static_cast<GLushort>(b + 2),
                                  static_cast<GLushort>(b + 3),
                                  static_cast<GLushort>(b + 2),
                                  static_cast<GLushort>(b + 1)};
        std::copy(quad, quad + 6, indices.begin() + q * 6);
    }
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Opaque white in the colour slot, as an untinted sprite has.
inline float floorWhite() {
    float white;
    const uint8_t rgba[4] = {255, 255, 255, 255};
    std::memcpy(&white, rgba, sizeof white);
    return white;
}

// One quad's four vertices at v, corners top-left, bottom-left, top-right, bottom-right as the engine's atlas
// has them; (u0, v0) is the texture's top-left corner.
inline void putFloorQuad(float* v, float l, float b, float r, float t, float u0, float v0, float u1, float v1,
                         float colour) {
    const float quad[kFloorFloatsPerQuad] = {l, t, u0, v0, colour, l, b, u0, v1, colour,
                                             r, t, u1, v0, colour, r, b, u1, v1, colour};
    std::copy(quad, quad + kFloorFloatsPerQuad, v);
}

// Uploads the vertices and draws the first `quads` quads with the program in use; unbinds the buffers after.
inline void drawFloorQuads(const GLuint buffers[2], const std::vector<float>& vertices, int quads,
                           bool tinted) {
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_DYNAMIC_DRAW);
    const GLsizei stride = kFloorFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8));
    if (tinted) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(16));
    } else {
        glDisableVertexAttribArray(2);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// A side x side RGBA test image (side a power of two up to 256): red rising across, green rising down, a
// fixed blue, opaque. The sprite scenes use 32 x 32 with blue 128.
inline std::vector<unsigned char> gradientPixels(int side, unsigned char blue) {
    const int step = 256 / side;
    std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 4);
    for (int i = 0; i < side * side; ++i) {
        pixels[i * 4] = static_cast<unsigned char>(i % side * step);
        pixels[i * 4 + 1] = static_cast<unsigned char>(i / side * step);
        pixels[i * 4 + 2] = blue;
        pixels[i * 4 + 3] = 255;
    }
    return pixels;
}

// Where sprite i of the sprite scenes is in frame f on a width x height screen: a small circle around its
// home, so every sprite moves every frame.
inline void spritePlace(int i, int frame, int width, int height, float* x, float* y) {
    const float homeX = static_cast<float>((i * 37) % (width - 32) + 16);
    const float homeY = static_cast<float>((i * 53) % (height - 32) + 16);
    const float angle = static_cast<float>(frame) * 0.05f + static_cast<float>(i) * 0.01f;
    *x = homeX + 8 * std::cos(angle);
    *y = homeY + 8 * std::sin(angle);
}

}  // namespace tessera::bench
