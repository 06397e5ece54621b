/*
 * Provides the ground that table tests stand on: archives built from given members in a temporary
 * folder, loading of skill sets, and helpers that pass save data through real files. Writing an
 * archive also points the library at the folder, so a test writes first and loads afterwards. The
 * members clean up by their destructors.
 */
#pragma once
// A data folder for table tests: members written into "Info000.vosk" and
// "Info001.vosk", the global tables emptied before and after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/GameTableWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TempDir.h"
#include "fixtures/VoskWriter.h"
#include "game/data/GameTables.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/file/File.h"

namespace talvenia::game {

// The data folder is a global setting, so it is cleared as well; otherwise a later test would look
// in a folder that is gone.
inline void ResetTableTestState() {
    ReleaseGameTables();
    lib::ResetArchiveState();
    lib::SetHdDataFolder("");
}

class GameDataTest : public ::testing::Test {
protected:
    // Replaces the whole file, so members from an earlier call are lost. The archive state is
    // reset so that later loads see the new content.
    void WriteArchive(const char* archive, const std::vector<fixtures::VoskMember>& members) {
        fixtures::WriteFileBytes(dir_.File(archive), fixtures::BuildVoskArchive(members).bytes);
        lib::ResetArchiveState();
        lib::SetHdDataFolder((dir_.path().string() + "/").c_str());
    }
    void WriteInfo(const std::vector<fixtures::VoskMember>& members) {
        WriteArchive(kInfoArchive, members);
    }
    // Skill set i (beast i + 1) from sets[i], written as members "set<i>" of
    // "Info001.vosk" and loaded.
    void LoadSkillSets(const std::vector<std::vector<fixtures::Bytes>>& sets) {
        std::vector<fixtures::VoskMember> members;
        for (std::size_t i = 0; i < sets.size(); ++i)
            members.push_back({"set" + std::to_string(i), fixtures::GameTable(sets[i])});
        WriteArchive(kSkillArchive, members);
        // A failed assertion leaves this helper but not the calling test.
        for (std::size_t i = 0; i < sets.size(); ++i)
            ASSERT_EQ(SkillSet(static_cast<std::uint32_t>(i))
                          .LoadTableFromArchive(("set" + std::to_string(i)).c_str(), 0),
                      S_OK);
    }
    // Writes with write, then reads the file back with read; the bytes.
    template <class W, class R>
    fixtures::Bytes SaveRoundTrip(W&& write, R&& read, HRESULT readResult = S_OK) {
        const std::string path = dir_.File("save.bin");
        {
            lib::CRWFile file;
            EXPECT_EQ(file.Open(path.c_str(), true, true, true), S_OK);
            EXPECT_EQ(write(file.GetHandle()), S_OK);
            // Closed, with the result checked, before the bytes are read back below.
            EXPECT_EQ(file.Close(), S_OK);
        }
        const fixtures::Bytes bytes = fixtures::ReadFileBytes(path);
        ReadBytes(bytes, read, readResult);
        return bytes;
    }
    template <class R>
    void ReadBytes(const fixtures::Bytes& bytes, R&& read, HRESULT expected = S_OK) {
        // A file of its own, so "save.bin" stays as written.
        const std::string path = dir_.File("load.bin");
        fixtures::WriteFileBytes(path, bytes);
        lib::CRWFile file;
        EXPECT_EQ(file.Open(path.c_str(), true, false, false), S_OK);
        EXPECT_EQ(read(file.GetHandle()), expected);
        EXPECT_EQ(file.Close(), S_OK);
    }

    // Declared first and therefore destroyed last, after the capture and the folder.
    fixtures::ScopedReset reset_{&ResetTableTestState};
    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
};

}  // namespace talvenia::game
