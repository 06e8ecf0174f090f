// The web view composites with OpenGL only where a graphics device can draw it.
#include <gtest/gtest.h>

#include <fstream>

#include "shell/software_gl.h"
#include "test_support.h"

namespace kilomark {
namespace {

using shell::gl_draws_in_software;
using testing::TempFolder;

// card0 plus renderD128 makes a render node, while "renderD" with no number does not, and a
// missing folder has none. With a node, LIBGL_ALWAYS_SOFTWARE decides: unset, empty or "0" keeps
// drawing on the device, while "1" or "true" forces software. Without a node, the answer is
// software when the variable is unset.
TEST(SoftwareGl, NoRenderNodeOrMesaToldSoMeansSoftware) {
    TempFolder with_node, without_node;
    // Each temporary std::ofstream creates an empty file and closes it at once.
    std::ofstream(with_node.path() / "card0");
    std::ofstream(with_node.path() / "renderD128");
    std::ofstream(without_node.path() / "card0");
    std::ofstream(without_node.path() / "renderD");  // not a render node: no number

    struct Case {
        std::filesystem::path folder;
        const char* always_software;
        bool software;
    };
    const Case cases[] = {
        {with_node.path(), nullptr, false},
        {with_node.path(), "", false},
        {with_node.path(), "0", false},
        {with_node.path(), "1", true},
        {with_node.path(), "true", true},
        {without_node.path(), nullptr, true},
        {with_node.path() / "missing", nullptr, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gl_draws_in_software(c.folder, c.always_software), c.software)
            << c.folder << " LIBGL_ALWAYS_SOFTWARE=" << (c.always_software ? c.always_software : "(unset)");
    }
}

}  // namespace
}  // namespace kilomark
