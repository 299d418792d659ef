/*
 * Runs one byte string through the stored-file decoder, the slot reader and the system reader,
 * then writes the loaded state out and reads it again. A reader that refuses input with an
 * exception is an accepted result, while a failed round trip ends the process. The state lives in
 * DataManager's statics, so a run starts from a reset.
 */
#include "gamedata/SaveFuzz.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gamedata/DataManager.h"

namespace Core {

namespace {

// Back to the state Init left, so that one input never reaches the next.
void ResetState() {
    DataManager::CurrentStageOnMap.reset();
    DataManager::GameLevel = GameLevelStatus{};
    // Dispose needs the object, so it runs before the pointer is dropped.
    if (DataManager::PlayerStatus) DataManager::PlayerStatus->Dispose(true);
    DataManager::PlayerStatus.reset();
    DataManager::PlayerData->Reset();
    DataManager::Vars->Clear();
    DataManager::StageIndex->Set(1);
    DataManager::TotalPlayTime = 0;
    DataManager::MaxComboCount = 0;
    DataManager::_SysDB.clear();
    // The entries stay and just their values go back to false, so the set of keys survives.
    for (auto& entry : DataManager::Achievements->_List) entry.second = false;
}

[[noreturn]] void Broken(const char* what, const std::exception& error) {
    std::fprintf(stderr, "save reader: %s: %s\n", what, error.what());
    std::abort();
}

}  // namespace

void SaveFuzz::ReadOne(const std::uint8_t* data, std::size_t size) {
    ResetState();
    std::shared_ptr<pugi::xml_document> doc;
    try {
        doc = DataManager::_DecodeStored(std::string(reinterpret_cast<const char*>(data), size), "fuzz input");
    } catch (const std::exception&) {
        return;
    }
    pugi::xml_node root = doc->document_element();

    bool slot_read = true;
    try {
        DataManager::_LoadGameXml(root);
    } catch (const std::exception&) {
        // A slot reader that threw may have taken over part of a slot, so the write-back is
        // skipped for it.
        slot_read = false;
    }
    if (slot_read) {
        // Whatever was taken over must store and come back.
        std::string bytes;
        try {
            pugi::xml_document out;
            DataManager::_WriteSaveXml(out);
            bytes = DataManager::_EncodeStored(out);
        } catch (const std::exception&) {
            bytes.clear();  // refused to store (a variable name): refused, not broken
        }
        if (!bytes.empty()) {
            try {
                auto again = DataManager::_DecodeStored(std::move(bytes), "written slot");
                DataManager::_LoadGameXml(again->document_element());
            } catch (const std::exception& error) {
                Broken("a slot that read does not read back", error);
            }
        }
    }

    // The system reader gets the same document even when the slot reader refused it.
    try {
        DataManager::_LoadSysXml(root);
    } catch (const std::exception&) {
    }
    // Runs even after a refused read: whatever state is there then must still store and come back.
    try {
        pugi::xml_document out;
        DataManager::_WriteSysXml(out);
        auto again = DataManager::_DecodeStored(DataManager::_EncodeStored(out), "written system file");
        // Emptied so that the second read fills _SysDB from the written copy alone.
        DataManager::_SysDB.clear();
        DataManager::_LoadSysXml(again->document_element());
    } catch (const std::exception& error) {
        Broken("the system data that read does not read back", error);
    }
    ResetState();
}

}  // namespace Core
