/*
 * Holds the GLSL ES source texts of the built-in vertex and fragment shaders as raw string
 * constants. Each vertex shader multiplies a_position by CC_MVPMatrix, which none of these texts
 * declares. Colour and texture coordinates reach the fragment shader through varyings whose names
 * and precisions must match on both sides.
 */
#include "engine/render/ccShaders.h"

namespace tessera {

const char* const ccPositionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// The texel is tinted by the interpolated vertex colour, component by component.
const char* const ccPositionTextureColor_frag = R"(
precision lowp float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

// Example: with CC_alpha_value 0.5, a texel of alpha 0.5 is dropped, while one of 0.6 is drawn
// tinted by the vertex colour.
const char* const ccPositionTextureColorAlphaTest_frag = R"(
precision lowp float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float CC_alpha_value;
void main()
{
    lowp vec4 texColor = texture2D(CC_Texture0, v_texCoord);
    // Alpha at or below the threshold is cut out entirely (tile layers sort by depth instead of blending).
    if (texColor.a <= CC_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

// Colour only: there is no texture coordinate attribute or sampler.
const char* const ccPositionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const ccPositionColor_frag = R"(
precision lowp float;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

const char* const ccPositionTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// The texel is drawn unchanged; no colour attribute or varying takes part.
const char* const ccPositionTexture_frag = R"(
precision lowp float;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord);
}
)";

const char* const ccPositionTexture_uColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// One uniform colour serves the whole draw in place of a per-vertex colour.
const char* const ccPositionTexture_uColor_frag = R"(
precision lowp float;
uniform lowp vec4 u_color;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_color;
}
)";

const char* const ccPositionTextureA8Color_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Only the texture's alpha is read: the colour is the vertex colour's rgb, and its alpha is scaled
// by the texel's alpha.
const char* const ccPositionTextureA8Color_frag = R"(
precision lowp float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

// Position is the only attribute; colour and point size come from uniforms, and gl_PointSize takes
// effect when points are drawn.
const char* const ccPosition_uColor_vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

const char* const ccPosition_uColor_frag = R"(
precision lowp float;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// Premultiplies the vertex colour by its alpha, so (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5).
const char* const ccPositionColorLengthTexture_vert = R"(
attribute mediump vec4 a_position;
attribute mediump vec2 a_texCoord;
attribute mediump vec4 a_color;
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texCoord;
    gl_Position = CC_MVPMatrix * a_position;
}
)";

// Example: v_texcoord (0.6, 0.8) has length 1.0 and keeps its colour, while (0.9, 0.9) has length
// about 1.27 and gives transparent black.
const char* const ccPositionColorLengthTexture_frag = R"(
precision lowp float;
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
void main()
{
    // Inside the unit circle of the texture coordinates the colour, outside nothing (round line caps).
    gl_FragColor = v_color * step(length(v_texcoord), 1.0);
}
)";

}  // namespace tessera
