/*
 * Pins the name-hash table and its outputs to fixed values, and checks the byte scrambler against
 * the separate scramble tool. The table is zero until initNameHashTable fills it. makeHashedPath
 * turns a name into two hex digits, a slash and six hex digits, ignoring letter case and replacing
 * the string's old contents. The scrambler changes only the first 128 bytes and undoes itself when
 * applied again.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/ccNameHash.h"
#include "engine/base/ccScramble.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

TEST(NameHashTest, TableStartsAtTheKnownFirstEntry) {
    // Entry 0 is checked as zero before init, so this expectation holds only while no earlier init
    // call has run in the process.
    EXPECT_EQ(nameHashTable[0], 0u);
    initNameHashTable();
    EXPECT_EQ(nameHashTable[0], 0x55C636E2u);
}

TEST(NameHashTest, HashedPathsAndPublishedCheckValues) {
    initNameHashTable();
    const struct {
        const char* name;
        const char* path;
    } paths[] = {
        {"", "7F/ED7FED"},
        {"abc", "AA/B2C1A5"},
        {"res/HD/abc.png", "FD/0E2CED"},
        {"script/abc.lua", "2C/277170"},
        {"script/lib/abc.lua", "44/58796D"},
        {"abc.png", "CB/5858DC"},
        {"ABC.PNG", "CB/5858DC"},
    };
    for (const auto& p : paths) {
        // The string starts non-empty, so the result shows that makeHashedPath replaces it rather
        // than appending.
        std::string result = "stale";
        makeHashedPath(result, p.name);
        EXPECT_EQ(result, p.path) << p.name;
    }

    const struct {
        unsigned int type;
        uint32_t hash;
    } checks[] = {{0, 0x5F3DE859u}, {1, 0xFD657910u}, {2, 0x4E9B98A7u}};
    for (const auto& c : checks)
        EXPECT_EQ(hashName("(listfile)", c.type), c.hash) << c.type;
    EXPECT_EQ(hashName("", 3), 0x7FED7FEDu);
}

TEST(ScrambleTest, TouchesOnlyTheFirst128BytesAndIsItsOwnInverse) {
    std::vector<unsigned char> original(1000);
    for (size_t i = 0; i < original.size(); ++i)
        original[i] = static_cast<unsigned char>(i * 7 + 3);
    std::vector<unsigned char> data = original;
    ccScrambleBytes(data.data(), data.size());
    const unsigned int key = ccScrambleKey();
    for (size_t i = 0; i < data.size(); ++i) {
        const unsigned char expected =
            i < 128 ? original[i] ^ static_cast<unsigned char>((i + key) & 0xFF) : original[i];
        ASSERT_EQ(data[i], expected) << "byte " << i;
    }
    ccScrambleBytes(data.data(), data.size());
    EXPECT_EQ(data, original);

    ccScrambleBytes(data.data(), 0);
    EXPECT_EQ(data, original);
    // A null buffer with a nonzero size must return without touching memory.
    ccScrambleBytes(nullptr, 10);
}

TEST(ScrambleTest, ToolAppliesTheSameTransformAsTheEngine) {
    test::TempFolder folder;
    std::string bytes(300, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i);
    folder.write("plain.bin", bytes);

    const std::string tool = TESSERA_SCRAMBLE_TOOL;
    // With two paths the tool reads the first file and writes the scrambled bytes to the second,
    // leaving the input file unchanged.
    ASSERT_EQ(std::system((tool + " " + folder.at("plain.bin") + " " + folder.at("out.bin")).c_str()), 0);
    std::string expected = bytes;
    ccScrambleBytes(reinterpret_cast<unsigned char*>(expected.data()), expected.size());
    EXPECT_EQ(folder.read("out.bin"), expected);
    EXPECT_EQ(folder.read("plain.bin"), bytes);

    // In place, twice: the file comes back.
    ASSERT_EQ(std::system((tool + " " + folder.at("out.bin")).c_str()), 0);
    EXPECT_EQ(folder.read("out.bin"), bytes);

    // A missing input makes the tool exit nonzero without creating the file; its error text is
    // discarded.
    EXPECT_NE(std::system((tool + " " + folder.at("missing.bin") + " 2>/dev/null").c_str()), 0);
    EXPECT_FALSE(folder.exists("missing.bin"));
}
