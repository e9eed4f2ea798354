#pragma once

#include "engine/CCDirector.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"
#include "engine/grids/CCGrabber.h"
#include "engine/render/CCTexture2D.h"

namespace tessera {

class CCGLProgram;
class CCNode;

// What a grid holds: an off-screen texture the node and its children are drawn into while the grid is
// active, and the mesh (kept by the subclasses) that redraws that texture deformed. Grids are made and
// activated by grid actions; a node holds one (CCNode::setGrid). Main thread only (GL context).
class CCGridBase : public CCObject {
public:
    CCGridBase();
    ~CCGridBase() override;

    // A texture of the next powers of two of the window size in pixels, then the three-argument form.
    // False (with a log line) for a grid size no grid can take, for a window in pixels (window size times
    // content scale) beyond the GL's largest texture, or when the texture cannot be made.
    bool initWithSize(const CCSize& gridSize);
    // Retains the texture; flipped reads texture rows from the top of the image.
    bool initWithSize(const CCSize& gridSize, CCTexture2D* texture, bool flipped);

    bool isActive() const { return m_bActive; }
    // Switching off re-applies the director's projection, also when the grid was already off.
    void setActive(bool active);
    int getReuseGrid() const { return m_nReuseGrid; }
    void setReuseGrid(int reuseGrid) { m_nReuseGrid = reuseGrid; }
    const CCSize& getGridSize() const { return m_sGridSize; }
    // Width and height of one cell in points.
    const CCPoint& getStep() const { return m_obStep; }
    CCTexture2D* getTexture() const { return m_pTexture; }
    bool isTextureFlipped() const { return m_bIsTextureFlipped; }

    void set2DProjection();
    // Redirects drawing into the grid's texture with a 2D projection over the window.
    void beforeDraw();
    // Draws the texture back as the mesh, under the director's projection (and the target's camera, when
    // dirty).
    void afterDraw(CCNode* target);

    virtual void blit() {}
    virtual void reuse() {}
    virtual void calculateVertexPoints() {}

    // True for whole, positive column and row counts whose vertex numbers fit 16 bits: (W+1)(H+1) for a
    // mesh of shared vertices, 4WH for tiles.
    static bool isValidGridSize(const CCSize& gridSize, bool tiled);

protected:
    // Draws a mesh of the grid's size (six indices a cell) with the grid's shader: positions are three floats
    // a vertex, texture coordinates two.
    void blitMesh(const void* vertices, const float* texCoordinates, const unsigned short* indices);

    // The creators' common road: a size no grid of the kind can take is refused with a log line; otherwise
    // the grid is made, initialised with the given arguments and autoreleased (null when that fails).
    template <class Grid, class... Init>
    static Grid* makeGrid(bool tiled, const CCSize& gridSize, const Init&... init) {
        if (!isValidGridSize(gridSize, tiled)) {
            CCLog("Grid: refused %s size %g x %g", tiled ? "tiled grid" : "grid", gridSize.width,
                  gridSize.height);
            return nullptr;
        }
        return ccCreate<Grid>([&](Grid* grid) { return grid->initWithSize(gridSize, init...); });
    }

    bool m_bActive;
    int m_nReuseGrid;
    CCSize m_sGridSize;
    CCRefPtr<CCTexture2D> m_pTexture;
    CCPoint m_obStep;
    CCRefPtr<CCGrabber> m_pGrabber;
    bool m_bIsTextureFlipped;
    CCRefPtr<CCGLProgram> m_pShaderProgram;
    ccDirectorProjection m_directorProjection;
};

}  // namespace tessera
