/*
 * Checks where the grid puts its cells, how large it makes them, and how soon a change shows.
 * Build makes a canvas, a content rectangle, a grid and its cells in a named scene and then runs
 * one frame, so positions read afterwards are laid-out ones. Centres turns the result into points
 * in child order, and ExpectPoints compares them index by index with hand-computed values. Tests
 * that alter the grid or its children later must run further frames before reading again.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/Harness.h"

namespace tt {
namespace {

using Grid = GridLayoutGroup;
using Points = std::vector<glm::vec2>;

RectTransform& AddRect(Runtime& rt, const std::string& name, Transform* parent, glm::vec2 size = {100, 100}) {
    auto& t = static_cast<RectTransform&>(rt.CreateObjectWith<RectTransform>(name, parent).transform());
    t.SetSizeDelta(size);
    return t;
}

class GridScene : public ::testing::Test {
  protected:
    // Must stay above the two systems: members are initialised in declaration order, and both are
    // added to this harness's runtime.
    test::Harness h;
    RenderSystem& rs = h.runtime.AddSystem<RenderSystem>();
    UiSystem& ui = h.runtime.AddSystem<UiSystem>();
    // Both pointers refer to the scene built last; each Build call points them at new objects.
    RectTransform* content = nullptr;
    Grid* grid = nullptr;

    // configure runs once the grid exists but before any cell does, so it may set fields or add
    // components but can't reach a child. Cells start at 30 x 30, which differs from every cell
    // size used here, so a size the grid never applied would show.
    void Build(glm::vec2 contentSize, int children, const std::function<void(Grid&)>& configure,
               const std::string& scene = "S") {
        h.Scene(scene, [&](Runtime& rt) {
            GameObject& canvas = rt.CreateObjectWith<RectTransform>("Canvas");
            canvas.AddComponent<Canvas>();
            content = &AddRect(rt, "Content", &canvas.transform(), contentSize);
            grid = &content->gameObject().AddComponent<Grid>();
            configure(*grid);
            for (int i = 0; i < children; ++i)
                AddRect(rt, "Cell" + std::to_string(i), content, {30, 30}).gameObject().AddComponent<Image>();
        });
        h.Frames(1);
    }
    // Centres of the active cells in the content's space.
    Points Centres() const {
        Points out;
        for (int i = 0; i < content->childCount(); ++i) {
            auto* c = static_cast<RectTransform*>(content->GetChild(i));
            if (!c->gameObject().activeSelf()) continue;
            // localPosition is where the pivot sits and rect is measured from the pivot, so adding
            // the rect's centre gives the cell's middle whatever its pivot.
            out.push_back(glm::vec2(c->localPosition()) + c->rect().center());
        }
        return out;
    }
};

void ExpectPoints(const Points& got, const Points& want) {
    // A size mismatch leaves this function at once, which keeps the loop from indexing past the
    // end of want; the calling test carries on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3f) << "cell " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3f) << "cell " << i;
    }
}

// The centres are listed in child order, not reading order, since that order is what tells start
// corners and axes apart.
struct GridCase {
    const char* name;
    Grid::Constraint constraint;
    int count;
    Grid::StartAxis axis;
    Grid::Corner corner;
    Grid::Alignment alignment;
    int children;
    Points centres;
};

// A 340 x 340 content, padding 10, cells 100 x 100 with gaps of 10: room for exactly 3 x 3 cells.
TEST_F(GridScene, PlacesCellsByConstraintCornerAxisAndAlignment) {
    using C = Grid::Constraint;
    using A = Grid::StartAxis;
    using K = Grid::Corner;
    using L = Grid::Alignment;
    // The content spans -170 to 170, so after the padding the first column is centred at -170 + 10
    // + 50 = -110 and the next ones 110 further on, at 0 and 110. From the lower right, the 2 x 2
    // block still sits at the upper left of the content; only the filling starts at its lower
    // right cell, (0, 0). The centred block is 2 * 100 + 10 = 210 wide, which puts its columns at
    // -55 and 55.
    const GridCase cases[] = {
        {"three columns",
         C::FixedColumnCount,
         3,
         A::Horizontal,
         K::UpperLeft,
         L::UpperLeft,
         5,
         {{-110, 110}, {0, 110}, {110, 110}, {-110, 0}, {0, 0}}},
        {"two rows, column by column",
         C::FixedRowCount,
         2,
         A::Vertical,
         K::UpperLeft,
         L::UpperLeft,
         5,
         {{-110, 110}, {-110, 0}, {0, 110}, {0, 0}, {110, 110}}},
        {"two columns from the lower right",
         C::FixedColumnCount,
         2,
         A::Horizontal,
         K::LowerRight,
         L::UpperLeft,
         3,
         {{0, 0}, {-110, 0}, {0, 110}}},
        {"two columns, centred block",
         C::FixedColumnCount,
         2,
         A::Horizontal,
         K::UpperLeft,
         L::MiddleCenter,
         3,
         {{-55, 55}, {55, 55}, {-55, -55}}},
        {"as many as fit",
         C::Flexible,
         0,
         A::Horizontal,
         K::UpperLeft,
         L::UpperLeft,
         4,
         {{-110, 110}, {0, 110}, {110, 110}, {-110, 0}}},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build(
            {340, 340}, c.children,
            [&](Grid& g) {
                g.cellSize = {100, 100};
                g.spacing = {10, 10};
                g.padding = {10, 10, 10, 10};
                g.constraint = c.constraint;
                g.constraintCount = c.count;
                g.startAxis = c.axis;
                g.startCorner = c.corner;
                g.childAlignment = c.alignment;
            },
            c.name);
        ExpectPoints(Centres(), c.centres);
        for (int i = 0; i < content->childCount(); ++i)
            EXPECT_EQ(static_cast<RectTransform*>(content->GetChild(i))->rect().size(), glm::vec2(100, 100));
    }
}

TEST_F(GridScene, OneRowOfCardsIsCentredOnTheContentAndFollowsChanges) {
    // The patient list: one row of cards, the content exactly as wide as the row.
    Build({3 * 200 + 2 * 20, 300}, 3, [&](Grid& g) {
        g.cellSize = {200, 300};
        g.spacing = {20, 0};
        g.constraint = Grid::Constraint::FixedRowCount;
        g.constraintCount = 1;
    });
    ExpectPoints(Centres(), {{-220, 0}, {0, 0}, {220, 0}});

    // An inactive card leaves no gap; a wider gap moves the cards on the next frame.
    content->GetChild(1)->gameObject().SetActive(false);
    grid->spacing = {40, 0};
    h.Frames(1);
    // The content keeps its width of 640, so its left edge stays at -320. The second visible card
    // starts 200 + 40 further in, and its centre is another 100 on, at 20.
    ExpectPoints(Centres(), {{-320 + 100, 0}, {-320 + 340, 0}});
    // Seen on screen the same frame.
    auto quads = rs.VisibleQuadsOf(content->GetChild(2)->gameObject());
    ASSERT_EQ(quads.size(), 1u);
    // The canvas is 720 wide, so the content's centre is at x = 360 on screen; the card's left
    // edge is 320 to the left of that and 240 back, at 280.
    EXPECT_NEAR(quads[0].corners[0].x, 360 - 320 + 240, 1e-3f);
}

// Where the grid has put the first cell when the first callbacks of the grid's object run.
class FirstCellProbe : public Behaviour<FirstCellProbe> {
  public:
    // Starts at a value the test doesn't expect, so a Start that never ran can't pass.
    glm::vec2 seen{-1, -1};
    void Start() override {
        auto* cell = static_cast<RectTransform*>(transform().GetChild(0));
        seen = glm::vec2(cell->localPosition()) + cell->rect().center();
    }
};

TEST_F(GridScene, ANewSceneIsLaidOutBeforeItsFirstCallbacksReadIt) {
    auto row = [](Grid& g) {
        g.cellSize = {200, 300};
        g.spacing = {20, 0};
        g.constraint = Grid::Constraint::FixedRowCount;
        g.constraintCount = 1;
        g.gameObject().AddComponent<FirstCellProbe>();
    };
    Build({640, 300}, 3, row);
    // The next scene comes at the end of a frame, as a scene load does; its callbacks run in the next one.
    Build({640, 300}, 3, row, "T");
    // content now belongs to scene "T", so this reads the second scene's probe. Its value was
    // stored in Start, so a layout that came only afterwards could not correct it.
    ExpectPoints({content->gameObject().GetComponent<FirstCellProbe>()->seen}, {{-220, 0}});
}

TEST_F(GridScene, FitterGrowsAListAsRowsAreAdded) {
    Build({300, 10}, 0, [&](Grid& g) {
        g.cellSize = {300, 80};
        g.spacing = {0, 10};
        g.constraint = Grid::Constraint::FixedColumnCount;
        g.constraintCount = 1;
    });
    content->SetAnchors({0.5f, 1}, {0.5f, 1});  // hangs from the top of the canvas
    // With the pivot on the top edge, y = 0 is the top of the list and added height extends
    // downwards. Rows 80 high with gaps of 10 are then centred at -40, -130 and -220.
    content->SetPivot({0.5f, 1});
    content->SetAnchoredPosition({0, 0});
    auto& fitter = content->gameObject().AddComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::Fit::PreferredSize;

    GameObject& rowTemplate = h.runtime.CreateTemplateWith<RectTransform>("Row");
    rowTemplate.AddComponent<Image>();
    for (int i = 0; i < 3; ++i) h.runtime.Instantiate(rowTemplate, content);
    h.Frames(1);
    EXPECT_FLOAT_EQ(content->rect().height, 3 * 80 + 2 * 10);
    // Only the vertical fit is set, so the width stays as built.
    EXPECT_FLOAT_EQ(content->rect().width, 300);
    ExpectPoints(Centres(), {{0, -40}, {0, -130}, {0, -220}});

    for (int i = 0; i < 2; ++i) h.runtime.Destroy(content->GetChild(i)->gameObject());
    h.Frames(2);
    // One row is left and no gap counts, so the height falls from 260 to 80.
    EXPECT_FLOAT_EQ(content->rect().height, 80);
    ExpectPoints(Centres(), {{0, -40}});
}

}  // namespace
}  // namespace tt
