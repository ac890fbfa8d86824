// The include check itself: the map read from the design document's
// tables, and planted trees with includes that run the right and the
// wrong way.
#include "tests/layers/layer_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"

namespace {

using kvx::layers::CheckTree;
using kvx::layers::LayerMap;
using kvx::layers::ParseLayerMap;
using kvx::layers::Violation;

// The small map most tests below run on. Row order counts, since the table test reads layers by
// index: modules is 2, server 3, tests 5. The folder core/kit lies inside core but belongs to
// modules, so a file there has to be matched by its longest folder. The server row opens the
// single file client/wire.h without opening the client layer.
const char* const kSmallMap =
    "Some text.\n"
    "\n"
    "| Layer | Folders | What it holds | May include |\n"
    "|---|---|---|---|\n"
    "| base | `base` | basics | - |\n"
    "| core | `core` | the core | base |\n"
    "| modules | `mods`, `core/kit` | modules | base, core, modules |\n"
    "| server | `server` | the server | base, core, `client/wire.h` |\n"
    "| client | `client` | the client | base |\n"
    "| tests | `tests` | tests | anything |\n"
    "\n"
    "| Private headers | Open to |\n"
    "|---|---|\n"
    "| `*_internal.h` | own folder |\n"
    "| `core/*_impl.h` | core, server |\n";

// Uses EXPECT because ASSERT returns from a void function only and would not compile here. A
// failed parse is recorded and the caller goes on with an empty map.
LayerMap SmallMap() {
  std::string error;
  LayerMap map = ParseLayerMap(kSmallMap, &error);
  EXPECT_EQ(error, "");
  return map;
}

// Turns violations into their printed lines, so one comparison covers file, line, include, reason
// and the order in which CheckTree reports them.
std::vector<std::string> Texts(const std::vector<Violation>& violations) {
  std::vector<std::string> texts;
  for (const Violation& v : violations) texts.push_back(v.Text());
  return texts;
}

// Checks the parsed form of kSmallMap cell by cell: two folders in one cell, a file path kept
// apart from layer names, and the words "anything" and "own folder" turned into flags.
TEST(LayerMapTable, ReadsLayersPathsAndPrivateRules) {
  const LayerMap map = SmallMap();
  // Must stop the test on a wrong count, because the lines below index into the vector.
  ASSERT_EQ(map.layers.size(), 6u);
  EXPECT_EQ(map.layers[2].name, "modules");
  EXPECT_EQ(map.layers[2].folders, (std::vector<std::string>{"mods", "core/kit"}));
  EXPECT_EQ(map.layers[3].paths, (std::vector<std::string>{"client/wire.h"}));
  EXPECT_TRUE(map.layers[5].anything);
  ASSERT_EQ(map.privates.size(), 2u);
  EXPECT_TRUE(map.privates[0].own_folder);
  EXPECT_EQ(map.privates[1].layers, (std::vector<std::string>{"core", "server"}));
}

// Both failures have to give an empty map and a message. The second document has a well-formed
// table whose only fault is a layer name that no row defines.
TEST(LayerMapTable, RefusesAMissingTableAndUnknownLayers) {
  std::string error;
  EXPECT_TRUE(ParseLayerMap("no table here\n", &error).layers.empty());
  EXPECT_NE(error, "");
  // Cleared so that the text searched below can come only from the second parse.
  error.clear();
  EXPECT_TRUE(ParseLayerMap("| Layer | Folders | What it holds | May include |\n|---|---|---|---|\n"
                            "| core | `core` | x | nowhere |\n",
                            &error)
                  .layers.empty());
  EXPECT_NE(error.find("nowhere"), std::string::npos);
}

// Each include planted here is allowed or lies in a file that is not checked, so the report has to
// be empty.
TEST(LayerCheck, IncludesAlongTheMapPass) {
  kvx::test::TempDir tree;
  tree.write("base/bytes.h", "#pragma once\n");
  // The angle-bracket include has no folder in the map and must still pass, as only quoted
  // includes are checked.
  tree.write("core/engine.h", "#include \"base/bytes.h\"\n#include <vector>\n");
  // The bare name has no folder to look up in the map. It stands for the header beside the
  // including file, which the own-folder rule for *_internal.h leaves open.
  tree.write("core/engine.cpp", "#include \"core/engine.h\"\n#include \"engine_internal.h\"\n");
  tree.write("core/engine_internal.h", "#pragma once\n");
  tree.write("core/kit/kit.h", "#include \"core/engine.h\"\n#include \"mods/a/a.h\"\n");
  tree.write("core/store_impl.h", "#pragma once\n");
  tree.write("mods/a/a.h", "#include \"core/kit/kit.h\"\n#include \"mods/b/b.h\"\n");
  tree.write("mods/b/b.h", "#pragma once\n");
  tree.write("server/main.cpp", "#include \"client/wire.h\"\n#include \"core/store_impl.h\"\n");
  tree.write("client/wire.h", "#include \"base/bytes.h\"\n");
  // The tests layer may include anything, so even a folder absent from the map goes unreported.
  tree.write("tests/anything.cpp", "#include \"server/main.cpp\"\n#include \"nowhere/x.h\"\n");
  // Neither build nor nowhere is in the map; the file passes because build folders are skipped.
  tree.write("build/junk.cpp", "#include \"nowhere/y.h\"\n");
  EXPECT_EQ(Texts(CheckTree(tree.path(), SmallMap())), std::vector<std::string>{});
}

// Plants one case for each kind of reason: a forbidden layer, a private header, an unmapped target
// folder and an unmapped source folder.
TEST(LayerCheck, NamesEveryIncludeThatRunsTheWrongWay) {
  kvx::test::TempDir tree;
  tree.write("base/bytes.h", "#pragma once\n");
  tree.write("core/engine.h", "#pragma once\n");
  tree.write("core/engine_internal.h", "#pragma once\n");
  tree.write("core/store_impl.h", "#pragma once\n");
  tree.write("mods/a/a.h", "#pragma once\n");
  tree.write("client/api.h", "#pragma once\n");
  tree.write("core/upward.cpp", "// a core unit\n#include \"core/engine.h\"\n#include \"mods/a/a.h\"\n");
  // Modules may include core, so the layer rule lets both lines through and only the private rules
  // can report them.
  tree.write("mods/a/peek.cpp", "#include \"core/engine_internal.h\"\n#include \"core/store_impl.h\"\n");
  tree.write("server/main.cpp", "#include \"client/api.h\"\n");
  // Blanks before and after the # must not hide an include; the report prints it in the plain
  // form.
  tree.write("base/odd.h", "  #  include \"core/engine.h\"\n");
  // The target is mapped but the including file's own folder is not, and that alone is reported.
  tree.write("stray/x.cpp", "#include \"base/bytes.h\"\n");
  tree.write("mods/a/lost.cpp", "#include \"unmapped/y.h\"\n");
  // The expected lines are sorted by path and then by line number, not in the order the files were
  // written.
  EXPECT_EQ(Texts(CheckTree(tree.path(), SmallMap())),
            (std::vector<std::string>{
                "base/odd.h:1: #include \"core/engine.h\": layer base may not include core/engine.h (layer core)",
                "core/upward.cpp:3: #include \"mods/a/a.h\": layer core may not include mods/a/a.h (layer modules)",
                "mods/a/lost.cpp:1: #include \"unmapped/y.h\": the folder unmapped is not in the layer map",
                "mods/a/peek.cpp:1: #include \"core/engine_internal.h\": core/engine_internal.h is private to core",
                "mods/a/peek.cpp:2: #include \"core/store_impl.h\": core/store_impl.h is private to core, layer "
                "core, layer server",
                "server/main.cpp:1: #include \"client/api.h\": layer server may not include client/api.h (layer "
                "client)",
                "stray/x.cpp:1: #include \"base/bytes.h\": the folder stray is not in the layer map",
            }));
}

// A layer whose folders stand apart: each includes itself and the layers
// it names, never another folder of its layer; scanners' %include lines
// are checked like #include lines.
TEST(LayerCheck, FoldersOfAnOwnFolderLayerStandApart) {
  std::string error;
  const LayerMap map = ParseLayerMap(
      "| Layer | Folders | What it holds | May include |\n"
      "|---|---|---|---|\n"
      "| base | `base` | basics | - |\n"
      "| shared | `shared` | shared pieces | base, shared |\n"
      "| langs | `fr`, `it` | languages | base, shared, own folder |\n"
      "| list | `list` | the list | langs |\n",
      &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(map.layers.size(), 4u);
  // The words "own folder" become a flag and must not stay among the layer names, which the next
  // line checks.
  EXPECT_TRUE(map.layers[2].own_folder);
  EXPECT_TRUE(map.layers[2].layers == (std::vector<std::string>{"base", "shared"}));

  kvx::test::TempDir tree;
  tree.write("base/bytes.h", "#pragma once\n");
  tree.write("shared/frame.lf", "%include shared/words.lf\n");
  tree.write("shared/words.lf", "x\n");
  // The first include follows the map; the second climbs from shared to langs and is reported.
  tree.write("shared/kit.h", "#include \"base/bytes.h\"\n#include \"fr/tag/tag.h\"\n");
  // The tag and common folders both lie below fr, the folder named in the map, so they may include
  // each other.
  tree.write("fr/tag/tag.h", "#include \"fr/common/stock.h\"\n#include \"shared/kit.h\"\n");
  tree.write("fr/common/stock.h", "#include \"it/common/buffer.h\"\n");
  tree.write("fr/pre/scan.l", "%{\n#include \"fr/tag/tag.h\"\n%}\n%%\n%include shared/frame.lf\n%include it/pre/rules.lf\n"
                              " /* %include it/pre/rules.lf in a comment */\n");
  tree.write("it/common/buffer.h", "#pragma once\n");
  tree.write("it/pre/rules.lf", "x\n");
  // Standing apart binds the files of langs, not their users: list names the layer and may include
  // both folders.
  tree.write("list/all.cpp", "#include \"fr/tag/tag.h\"\n#include \"it/common/buffer.h\"\n");
  EXPECT_EQ(Texts(CheckTree(tree.path(), map)),
            (std::vector<std::string>{
                "fr/common/stock.h:1: #include \"it/common/buffer.h\": fr may not include it/common/buffer.h: the "
                "folders of layer langs stand apart",
                "fr/pre/scan.l:6: %include it/pre/rules.lf: fr may not include it/pre/rules.lf: the folders of "
                "layer langs stand apart",
                "shared/kit.h:2: #include \"fr/tag/tag.h\": layer shared may not include fr/tag/tag.h (layer langs)",
            }));
}

// The layer map of this repository's design document.
LayerMap DesignMap(std::string* error) {
  // If the file cannot be opened the document stays empty, and the parser reports the missing
  // table through error, which both callers assert on.
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/docs/design.md");
  std::stringstream document;
  document << in.rdbuf();
  return ParseLayerMap(document.str(), error);
}

// The map of this repository's design document, against wrong-way includes
// planted where the layering forbids them.
TEST(LayerCheck, TheDesignMapCatchesPlantedWrongWayIncludes) {
  std::string error;
  const LayerMap map = DesignMap(&error);
  ASSERT_EQ(error, "");

  kvx::test::TempDir tree;
  // The included headers are not written to the tree; the check judges by the path alone. Here the
  // first include is allowed and the second is not.
  tree.write("global/syc/planted.cpp", "#include \"global/syc/sykimpl.h\"\n#include \"front/winin/syc_win.h\"\n");
  tree.write("global/engchan/planted.cpp", "#include \"client/kvxapi.h\"\n#include \"server/servermain.h\"\n");
  tree.write("front/winin/planted.cpp", "#include \"global/syc/sycengine.h\"\n#include \"global/appl/vox.h\"\n");
  tree.write("server/planted.cpp", "#include \"client/wireproto.h\"\n#include \"client/hostsession.h\"\n");
  const std::vector<std::string> texts = Texts(CheckTree(tree.path(), map));
  // One violation from global/syc, two from global/engchan, one from front/winin and one from
  // server make five. The texts are then indexed in path order, so front comes first.
  ASSERT_EQ(texts.size(), 5u) << ::testing::PrintToString(texts);
  EXPECT_NE(texts[0].find("front/winin/planted.cpp:1: #include \"global/syc/sycengine.h\""), std::string::npos);
  EXPECT_NE(texts[1].find("global/engchan/planted.cpp:1: #include \"client/kvxapi.h\": layer channel"),
            std::string::npos);
  EXPECT_NE(texts[2].find("global/engchan/planted.cpp:2: #include \"server/servermain.h\""), std::string::npos);
  EXPECT_NE(texts[3].find("global/syc/planted.cpp:2: #include \"front/winin/syc_win.h\": layer core"),
            std::string::npos);
  EXPECT_NE(texts[4].find("server/planted.cpp:2: #include \"client/hostsession.h\""), std::string::npos);
}

// The design document's map keeps every language folder to itself: what
// several languages use lives in the layers below them.
TEST(LayerCheck, TheDesignMapKeepsTheLanguagesApart) {
  std::string error;
  const LayerMap map = DesignMap(&error);
  ASSERT_EQ(error, "");

  kvx::test::TempDir tree;
  // Only the third include is wrong, as it leaves seilune for another language; the first two go
  // to a shared layer and to the file's own language.
  tree.write("seilune/ftag/planted.h",
             "#include \"global/langkit/item_stock.h\"\n#include \"seilune/fppf/fppf.h\"\n"
             "#include \"thamwick3/common/lexicon.h\"\n");
  tree.write("cariotta/preproc/planted.l",
             "%%\n%include global/lib_ucs/yyppxdef/ppx_switch_rules.lf\n%include vistrel/preproc/rules.lf\n");
  tree.write("global/langkit/planted.cpp", "#include \"arnello/etichettatore/sentence_buffer.h\"\n");
  // This include is allowed and adds nothing to the three expected violations, unlike the one
  // planted in global/langkit.
  tree.write("global/modules/planted.cpp", "#include \"lowmarsh/preproc/pnld.h\"\n");
  const std::vector<std::string> texts = Texts(CheckTree(tree.path(), map));
  ASSERT_EQ(texts.size(), 3u) << ::testing::PrintToString(texts);
  EXPECT_NE(texts[0].find("cariotta/preproc/planted.l:3: %include vistrel/preproc/rules.lf: cariotta may not"),
            std::string::npos);
  EXPECT_NE(texts[1].find("global/langkit/planted.cpp:1: #include \"arnello/etichettatore/sentence_buffer.h\": "
                          "layer modules"),
            std::string::npos);
  EXPECT_NE(texts[2].find("seilune/ftag/planted.h:3: #include \"thamwick3/common/lexicon.h\": seilune may not"),
            std::string::npos);
}

}  // namespace
