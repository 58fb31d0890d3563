// The resources every Windows executable carries, read back from the built files as Windows reads them.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::wstring Wide(const char* utf8) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return wide;
}

const WORD kKorean = MAKELANGID(LANG_KOREAN, SUBLANG_KOREAN);  // 1042
// RT_GROUP_ICON and RT_MANIFEST, as the wide resource calls take them whatever UNICODE is set to.
const LPCWSTR kGroupIcon = MAKEINTRESOURCEW(14);
const LPCWSTR kManifest = MAKEINTRESOURCEW(24);

// The layout of an icon group resource (GRPICONDIR with its entries), which no system header declares.
#pragma pack(push, 2)
struct GroupIconEntry {
    // Packed to two bytes, an entry takes 4 + 4 + 4 + 2 = 14 bytes. Default alignment would pad it
    // to 16, and reads after the first entry would drift off the file's layout.
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
// Six bytes, with the entries right behind it, so entry i starts at byte 6 + 14 * i.
struct GroupIconHeader {
    WORD reserved, type, count;
};
#pragma pack(pop)

// Runs each test once per executable path. The path is kept beside the module because the version
// calls open the file themselves, while Resource and LoadImageW work on the loaded module.
class ExecutableResources : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        path_ = Wide(GetParam());
        // Maps the file for its resources only: its code does not run and its imports are not
        // resolved.
        module_ = LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << "cannot open " << GetParam() << " (error " << GetLastError() << ")";
    }
    // GoogleTest calls this even after the assertion in SetUp has failed, when module_ is still
    // null.
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }

    // The bytes of a resource in Korean; empty when there is none.
    std::string_view Resource(LPCWSTR type, WORD id) const {
        HRSRC found = FindResourceExW(module_, type, MAKEINTRESOURCEW(id), kKorean);
        if (!found) return {};
        HGLOBAL loaded = LoadResource(module_, found);
        // The view points into the mapped module and copies nothing, so it is valid only until
        // TearDown frees the module. The data has no terminating null; its length comes from
        // SizeofResource.
        return {static_cast<const char*>(LockResource(loaded)), SizeofResource(module_, found)};
    }

    std::wstring path_;
    HMODULE module_ = nullptr;
};

TEST_P(ExecutableResources, VersionRecordIsKoreanUnicodeWithTheProgramsVersionAndNames) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path_.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    // VerQueryValueW hands out pointers into this buffer, so it has to outlive fixed, translation
    // and the text values below.
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoW(path_.c_str(), 0, size, data.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x0002'0000u);  // 2.0
    EXPECT_EQ(fixed->dwFileVersionLS, 0x0000'0001u);  // .0.1
    EXPECT_EQ(fixed->dwProductVersionMS, 0x0002'0000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x0000'0001u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));

    WORD* translation = nullptr;
    ASSERT_TRUE(
        VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    // The length is in bytes here: one language and code page pair is two WORDs.
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[0], 1042);  // Korean
    EXPECT_EQ(translation[1], 1200);  // Unicode

    struct Text {
        const wchar_t* name;
        const char* value;
    };
    const Text texts[] = {
        {L"ProductName", "멜보라 시뮬"},
        {L"FileDescription", "멜보라 시뮬"},
        {L"FileVersion", "2.0.0.1"},
        {L"ProductVersion", "2.0.0.1"},
        {L"LegalCopyright", "Copyright (c) 2026 The 멜보라 시뮬 authors"},
    };
    for (const Text& text : texts) {
        SCOPED_TRACE(text.value);
        wchar_t* value = nullptr;
        // The block is named by language and code page in hexadecimal, four digits each: 0412 is
        // 1042 and 04b0 is 1200, the pair checked above.
        const std::wstring key = std::wstring(L"\\StringFileInfo\\041204b0\\") + text.name;
        ASSERT_TRUE(VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &length));
        EXPECT_EQ(std::wstring(value), Wide(text.value));
    }
}

TEST_P(ExecutableResources, IconHasTheFiveSizesInFullColourWithATransparentCorner) {
    const std::string_view group = Resource(kGroupIcon, 128);
    ASSERT_GE(group.size(), sizeof(GroupIconHeader));
    GroupIconHeader header;
    // Copied out rather than cast, since the resource bytes are a plain char view.
    std::memcpy(&header, group.data(), sizeof header);
    // This must stop the test on failure: the loop runs to header.count and indexes the five sizes
    // with it.
    ASSERT_EQ(header.count, 5);
    ASSERT_GE(group.size(), sizeof header + header.count * sizeof(GroupIconEntry));
    const int sizes[] = {16, 24, 32, 48, 256};
    for (int i = 0; i < header.count; ++i) {
        GroupIconEntry entry;
        // The entries must stand in ascending size, as the i-th one is compared with sizes[i].
        std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
        SCOPED_TRACE(sizes[i]);
        EXPECT_EQ(entry.width, sizes[i] % 256) << "256 is written as 0";
        EXPECT_EQ(entry.height, sizes[i] % 256);
        EXPECT_EQ(entry.bitCount, 32);

        // Loaded as the window would load it: the colour bitmap holds the star with alpha.
        const auto icon = static_cast<HICON>(
            LoadImageW(module_, MAKEINTRESOURCEW(128), IMAGE_ICON, sizes[i], sizes[i], LR_DEFAULTCOLOR));
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        // GetIconInfo creates two bitmaps that the caller owns, besides the icon itself.
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = sizes[i];
        // With a negative height the first row in memory is the top one, so pixels.front() is the
        // top left corner.
        format.bmiHeader.biHeight = -sizes[i];  // top-down
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        // Rows of 32-bit pixels need no padding, so size * size words hold the image exactly.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(sizes[i] * sizes[i]));
        HDC screen = GetDC(nullptr);
        const int rows = GetDIBits(screen, info.hbmColor, 0, sizes[i], pixels.data(), &format, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
        // Checked only after the bitmaps, the icon and the screen context are released, so a
        // failure here leaks none of them.
        ASSERT_EQ(rows, sizes[i]);
        EXPECT_EQ(pixels.front() >> 24, 0u) << "the corner is transparent";
        // Row size / 2, column size / 2: for 16 that is 8 * 16 + 8 = 136. A pixel reads as
        // 0xAARRGGBB, hence the shifts by 24 for alpha and 16 for red.
        const std::uint32_t centre = pixels[static_cast<std::size_t>(sizes[i] / 2 * sizes[i] + sizes[i] / 2)];
        EXPECT_EQ(centre >> 24, 255u) << "the middle of the star is opaque";
        EXPECT_GT((centre >> 16) & 0xFF, centre & 0xFF) << "and gold: more red than blue";
    }
}

TEST_P(ExecutableResources, ManifestAsksForCommonControls6DpiAwarenessUtf8AndTheInvokersRights) {
    // The manifest is searched as raw text, so a fragment must match to the letter, spacing and
    // attribute order included.
    const std::string_view manifest = Resource(kManifest, 1);
    ASSERT_FALSE(manifest.empty());
    for (const char* part :
         {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"", "level=\"asInvoker\" uiAccess=\"false\"",
          ">true/pm</dpiAware>", ">PerMonitorV2, PerMonitor</dpiAwareness>", ">UTF-8</activeCodePage>"}) {
        EXPECT_NE(manifest.find(part), std::string_view::npos) << part;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique:
// "out/my-app.exe" becomes "my_app", and two files that differ only in folder or extension would
// clash.
INSTANTIATE_TEST_SUITE_P(Executables, ExecutableResources, testing::Values(MELVORA_WINDOWS_EXECUTABLES),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // Without a separator find_last_of gives npos, and npos + 1 wraps to
                             // 0, which keeps the whole name.
                             name = name.substr(name.find_last_of("/\\") + 1);
                             name = name.substr(0, name.find('.'));
                             for (char& c : name) {
                                 // isalnum is undefined for negative values, which a plain char
                                 // holds for bytes above 127.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
