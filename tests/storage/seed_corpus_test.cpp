// Writes the seed corpus of the table-file fuzz target: a few small, valid and nearly valid
// table files. The fuzz run after the tests starts from these.
#include "storage/show_document.h"
#include "storage/text_codec.h"
#include "test_support.h"

#ifndef OVAX_FUZZ_CORPUS_DIR
#error "OVAX_FUZZ_CORPUS_DIR must name the corpus folder"
#endif

namespace ovax::storage::test {
namespace {

using SeedCorpus = EngineTest;

TEST_F(SeedCorpus, WritesTableFilesForTheFuzzer) {
    // The folder is fixed when the test is built and lies outside the temporary folder, so the
    // seeds outlast the test.
    const std::filesystem::path corpus = OVAX_FUZZ_CORPUS_DIR;
    std::filesystem::create_directories(corpus);
    // Comparing the size on disk catches a seed that was only partly written.
    auto seed = [&](const std::string& name, const Bytes& bytes) {
        writeFile((corpus / name).string(), bytes);
        EXPECT_EQ(std::filesystem::file_size(corpus / name), bytes.size());
    };

    ASSERT_TRUE(WriteShowTemplate(dir.file("show.ovx")));
    seed("show-template.ovx", readFile(dir.file("show.ovx")));
    ASSERT_TRUE(engine.open(dir.file("show.ovx"), "tempfile"));
    // Three rows with times "03:10" to "03:12" and a different song path in each.
    for (int r = 0; r < 3; ++r) {
        std::vector<FieldValue> values = {toStored("入场"), std::string("cue"),
                                          toStored("/音乐/歌" + std::to_string(r) + ".mp3"),
                                          std::string("03:1") + std::to_string(r)};
        values.insert(values.end(), ShowRowDefaults.begin(), ShowRowDefaults.end());
        ASSERT_TRUE(engine.addRecord(values));
    }
    engine.close();
    const Bytes show = readFile(dir.file("show.ovx"));
    seed("show-3-rows.ovx", show);
    // A record is longer than 100 bytes, its path field alone taking 200, so the cut falls inside
    // the third row while the header still counts three.
    seed("show-lost-tail.ovx", Bytes(show.begin(), show.end() - 100));

    ASSERT_TRUE(EnsureCatalogue(dir.path().string()));
    seed("catalogue.set", readFile(CataloguePath(dir.path().string())));

    std::vector<FieldSpec> fields;
    const int sizes[] = {1, 2, 4, 8, 4, 8, 1, 8, 4, 6, 4, 4};
    // Fields start after the four-byte record number and follow each other without gaps: F1 at 4,
    // F2 at 5, F3 at 7. After the twelfth, offset is 58, which serves as the record length.
    std::int32_t offset = 4;
    for (std::uint32_t type = 1; type <= 12; ++type) {
        fields.push_back({"F" + std::to_string(type), type, offset, sizes[type - 1]});
        offset += sizes[type - 1];
    }
    seed("all-types.tbl", makeTable(fields, offset, 2));
}

}  // namespace
}  // namespace ovax::storage::test
