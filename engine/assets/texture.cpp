// The window object's texture table: image paths paired with OpenGL texture
// names, addressed by slot number.
#include <cstring>
#include <utility>

#include "engine/assets/pak_extraction.h"
#include "engine/support/log.h"
#include "engine/window/window.h"
#include "platform/gl.h"

namespace {

// Archive that Texture_Load passes, with the caller's path, to CKestrunePakExtraction; the file
// actually decoded is the one at that object's Path_Get.
constexpr char kTextureArchive[] = "data/textures.pak";

// Returns a new table of size records, with the first min(count, size) copied and the rest default
// (empty name, texture 0). For example, count 3 and size 4 copies three records and leaves the
// fourth blank. A size of 0 or less gives null, which is how an empty table is held.
std::unique_ptr<TextureSlot[]> Table_Copy(const TextureSlot* table, int32_t count, int32_t size) {
    if (size <= 0) {
        return nullptr;
    }
    auto copy = std::make_unique<TextureSlot[]>(static_cast<size_t>(size));
    for (int32_t i = 0; i < count && i < size; ++i) {
        copy[i] = table[i];
    }
    return copy;
}

// Releases one OpenGL texture name; Texture_Load uses it for the replaced texture after a success
// and for the new one after a failure.
void Texture_Delete(uint32_t texture_id) {
    const GLuint name = texture_id;
    glDeleteTextures(1, &name);
}

// Texture_Create's work, with the file to decode apart from the path the slot
// records and the log names (they differ for an asset read from its archive).
bool Texture_Decode_Into(CKestruneWindow& window, const char* source, const char* path,
                         int32_t slot) {
    // The slot must already exist; growing the table is the caller's job, as Texture_Load does
    // before calling.
    if (slot < 0 || slot >= window.texture_count) {
        return false;
    }
    PlatformImage image;
    Image_Decode(source, image);
    int32_t width = image.width;
    int32_t height = image.height;
    const uint8_t* pixels = nullptr;
    // The data needs four bytes per pixel, so a 2x3 image needs at least 24 bytes; a zero or
    // negative size skips the check and uploads nothing.
    if (width > 0 && height > 0 &&
        image.pixels.size() >= static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        pixels = image.pixels.data();
    } else if (width > 0 && height > 0) {
        // A decoder that reports more pixels than it delivers counts as failed.
        width = 0;
        height = 0;
    }

    // Even a failed decode gets its (empty) texture, bound like a good one.
    GLuint name = 0;
    // The new name is stored in the slot before the result is known, so after a false return the
    // caller finds it there to delete.
    glGenTextures(1, &name);
    window.texture_slots[slot].texture_id = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                 pixels);

    if (height < 1 || width < 1) {
        Log_Write(g_log_file, kLogFailure, true,
                  "CKestruneWindow::Texture_Load() :: failed ([%i][%ix%i][%s])", slot, width,
                  height, path);
        return false;
    }
    Log_Write(g_log_file, kLogSuccess, true, "CKestruneWindow::Texture_Load() :: [%i][%ix%i][%s]",
              slot, width, height, path);
    return true;
}

}  // namespace

// Returns the slot that holds path, or -1. Index -1 reuses the slot already named path or else
// appends one; an index equal to texture_count appends; a smaller one replaces that slot's
// texture. The file must be found through the archive before anything changes.
int32_t CKestruneWindow::Texture_Load(const char* path, int32_t index) {
    if (path == nullptr) {
        return -1;
    }
    const CKestrunePakExtraction asset(kTextureArchive, path);
    if (!File_Exists(asset.Path_Get())) {
        load_failure = asset.Problem_Describe("could not be read");
        Log_Write(g_log_file, kLogFailure, true,
                  "CKestruneWindow::Texture_Load() :: failed (could not find file [%i][%s])", index,
                  path);
        return -1;
    }
    // Decoding binds a new texture, so the record of the current texture no longer holds; it is
    // cleared even when the path turns out to be loaded already.
    current_texture = -1;

    if (index == -1) {
        for (int32_t slot = 0; slot < texture_count; ++slot) {
            // The match is on the exact spelling, so two spellings of one file get two slots.
            if (texture_slots[slot].file_name == path) {
                return slot;
            }
        }
        index = texture_count;
    }
    // Below -1 is no slot either; refused like an index past the end.
    if (index > texture_count || index < 0) {
        Log_Write(g_log_file, kLogFailure, true,
                  "CKestruneWindow::Texture_Load() :: failed (could not load texture into index "
                  "[%i of %i total])",
                  index, texture_count);
        return -1;
    }

    const int32_t old_count = texture_count;
    // Backup of the table before any change, used to undo a failed load; it is null when the table
    // is empty.
    std::unique_ptr<TextureSlot[]> copy = Table_Copy(texture_slots.get(), old_count, old_count);
    // With 3 slots, index 3 appends and makes 4 slots, while index 1 replaces slot 1 in place.
    const bool append = index == texture_count;
    if (append) {
        std::unique_ptr<TextureSlot[]> grown =
            Table_Copy(texture_slots.get(), old_count, old_count + 1);
        grown[index].file_name = path;
        texture_slots = std::move(grown);
        texture_count = old_count + 1;
    } else {
        texture_slots[index].file_name = path;
    }

    // The extracted file is decoded, but the slot and the log keep the caller's path.
    if (Texture_Decode_Into(*this, asset.Path_Get(), path, index)) {
        if (!append) {
            // The replaced slot's old texture name is released only once the new texture is good.
            Texture_Delete(copy[index].texture_id);
        }
        return index;
    }

    // The failed texture's name is dropped; the slot (or the table) is as before.
    Texture_Delete(texture_slots[index].texture_id);
    if (append) {
        texture_slots = std::move(copy);
        texture_count = old_count;
    } else {
        // Puts back the slot's old file name and its old texture name, which was never deleted.
        texture_slots[index] = std::move(copy[index]);
    }
    load_failure = asset.Problem_Describe("refused as malformed (not a decodable image)");
    Log_Write(g_log_file, kLogFailure, true,
              "CKestruneWindow::Texture_Load() :: failed (could not load texture [%i][%s])", index,
              path);
    return -1;
}

bool CKestruneWindow::Texture_Create(const char* path, int32_t slot) {
    return Texture_Decode_Into(*this, path, path, slot);
}

// Never reads a file and never replaces a texture: a slot already named path is returned with made
// false, whatever texture it holds.
int32_t CKestruneWindow::Texture_Stand_In(const char* path, bool& made) {
    made = false;
    if (path == nullptr) {
        return -1;
    }
    for (int32_t slot = 0; slot < texture_count; ++slot) {
        if (texture_slots[slot].file_name == path) {
            return slot;
        }
    }
    const int32_t slot = texture_count;
    // Appends one slot, so the existing slot numbers stay as they were.
    std::unique_ptr<TextureSlot[]> grown = Table_Copy(texture_slots.get(), slot, slot + 1);
    grown[slot].file_name = path;
    texture_slots = std::move(grown);
    texture_count = slot + 1;

    static constexpr uint8_t kWhite[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    GLuint name = 0;
    glGenTextures(1, &name);
    texture_slots[slot].texture_id = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // One pixel whose four bytes are all 0xFF, so every channel is full in either byte order.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, kWhite);
    // Bound now, like a decoded texture: the record of what is bound no longer holds.
    current_texture = -1;
    made = true;
    Log_Write(g_log_file, kLogFailure, true,
              "CKestruneWindow::Texture_Stand_In() :: [%i][1x1 white][%s]", slot, path);
    return slot;
}

uint32_t CKestruneWindow::Texture_Get_Data(int32_t slot) {
    if (slot < 0 || slot >= texture_count) {
        Log_Write(g_log_file, kLogFailure, true,
                  "CKestruneWindow::Texture_Get_Data() :: failed (tried to access %i of %i)", slot,
                  texture_count);
        // Name 0 is OpenGL's default texture: binding it is harmless.
        return 0;
    }
    return texture_slots[slot].texture_id;
}

void CKestruneWindow::Texture_Set_Current(int32_t slot) {
    // An out-of-range slot leaves current_texture as it was.
    if (slot >= 0 && slot < texture_count) {
        current_texture = slot;
    }
}

void CKestruneWindow::Texture_Remove(int32_t slot) {
    if (slot < 0 || slot >= texture_count) {
        return;
    }
    // The OpenGL name is released before its record is dropped.
    Texture_Delete(texture_slots[slot].texture_id);
    Log_Write(g_log_file, kLogSuccess, true, "CKestruneWindow::Texture_Remove() :: [%s]",
              texture_slots[slot].file_name.c_str());
    const int32_t count = texture_count - 1;
    std::unique_ptr<TextureSlot[]> shrunk;
    if (count > 0) {
        shrunk = std::make_unique<TextureSlot[]>(static_cast<size_t>(count));
        // Order is kept and every later slot moves down one. Removing slot 1 of four turns the old
        // slots 2 and 3 into 1 and 2, so the numbers callers hold for slots above the removed one
        // change.
        for (int32_t i = 0, j = 0; i < texture_count; ++i) {
            if (i != slot) {
                shrunk[j++] = std::move(texture_slots[i]);
            }
        }
    }
    // Removing the only slot leaves a null table and a count of 0, the same state as before any
    // load.
    texture_slots = std::move(shrunk);
    texture_count = count;
}
