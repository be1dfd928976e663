// The memory of a locked program (what a core image of it would hold) holds no record
// text in UTF-8, UTF-16 or UTF-32. A binary of its own, so that no other test's texts
// are in its memory; the texts it types are kept masked and wiped after use.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <sodium.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "book_ui/idle_lock.h"
#include "book_ui/main_window.h"
#include "book_ui/program_services.h"
#include "book_ui/toc_window.h"
#include "core/book_password.h"
#include "core/card_file.h"
#include "core/data_file_format.h"
#include "core/record_wipe.h"
#include "core/ui/enter_password_dialog.h"
#include "platform/process_protection.h"
#include "platform/ui/program_close.h"
#include "program/program_state.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_driver.h"
#include "tests/support/book_outcomes.h"

// Under AddressSanitizer, which replaces the C library's allocator, freed blocks are
// zeroed as ProtectProcess has glibc do.
extern "C" const char* __asan_default_options() { return "max_free_fill_size=2147483647:free_fill_byte=0"; }

namespace {

using namespace book_ui;
using testing_driver::DialogHandle;

constexpr char Mask = 0x25;
// "Zanzibar Platinum", "Quokka Holdings", "Marmalade Cipher Notes", masked.
const char* const MaskedTexts[] = {"\x7f\x44\x4b\x5f\x4c\x47\x44\x57\x05\x75\x49\x44\x51\x4c\x4b\x50\x48",
                                   "\x74\x50\x4a\x4e\x4e\x44\x05\x6d\x4a\x49\x41\x4c\x4b\x42\x56",
                                   "\x68\x44\x57\x48\x44\x49\x44\x41\x40\x05\x66\x4c\x55\x4d\x40\x57\x05\x6b\x4a\x51\x40\x56"};

std::string Unmasked(const char* masked) {
    std::string text = masked;
    for (char& c : text) c = static_cast<char>(c ^ Mask);
    return text;
}

// How often any of `needles` occurs in the program's writable memory, read through
// /proc/self/mem (the sanitizers watch no such read); left out are the huge reservations
// of the sanitizers, which no text reaches, and the scan's own mapping, which holds the
// needles and the piece being read.
// `masked` texts, each looked for in UTF-8, UTF-16 and UTF-32; they are unmasked only
// inside the scan's own mapping.
std::size_t Occurrences(const std::vector<const char*>& masked) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::vector<std::pair<unsigned long, unsigned long>> regions;
    unsigned long largest = 0;
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0;
        char permissions[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, permissions) != 3) continue;
        if (permissions[0] != 'r' || permissions[1] != 'w') continue;
        if (line.find("[vvar") != std::string::npos || to - from > (1ul << 32)) continue;
        regions.emplace_back(from, to);
        largest = std::max(largest, to - from);
    }
    std::size_t needleBytes = 0;
    for (const char* text : masked) needleBytes += 7 * std::strlen(text);
    const std::size_t size = largest + needleBytes;
    auto* scratch = static_cast<char*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (scratch == MAP_FAILED) return SIZE_MAX;
    const auto own = reinterpret_cast<unsigned long>(scratch);
    std::vector<std::pair<const char*, std::size_t>> copies;
    char* next = scratch + largest;
    for (const char* text : masked) {
        for (std::size_t width : {1, 2, 4}) {
            char* start = next;
            for (const char* c = text; *c != 0; ++c) {
                *next++ = static_cast<char>(*c ^ Mask);
                for (std::size_t zero = 1; zero < width; ++zero) *next++ = 0;
            }
            copies.emplace_back(start, static_cast<std::size_t>(next - start));
        }
    }
    const int memory = open("/proc/self/mem", O_RDONLY);
    std::size_t found = 0;
    for (const auto& [from, to] : regions) {
        if (from < own + size && own < to) continue;
        const ssize_t got = pread(memory, scratch, to - from, static_cast<off_t>(from));
        if (got <= 0) continue;
        const char* start = scratch;
        const char* end = scratch + got;
        for (const auto& [needle, length] : copies) {
            for (const char* at = std::search(start, end, needle, needle + length); at != end;
                 at = std::search(at + 1, end, needle, needle + length)) {
                ++found;
            }
        }
    }
    close(memory);
    munmap(scratch, size);
    return found;
}

TEST(LockMemoryTest, ALockedProgramHoldsNoRecordText) {
    platform::ProtectProcess();
    ASSERT_TRUE(book_ui::InstallProgramServices());
    testing_support::TempWorkDir dir;
    testing_driver::TestDriver driver;
    platform::ProgramClose close;
    core::RegisterCoreStoredTypes();
    {
        core::CardFile book(true, false, 1);
        auto record = std::make_unique<core::CardRecord>();
        record->Fields = {"95/12/31", "Site", "", "", "", "", "", "", "", ""};
        ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
        EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    }
    auto frame = std::make_unique<MainWindow>("Kivrolen");
    ASSERT_TRUE(frame->setupWindow());
    TocWindow* toc = frame->child();
    core::BookPassword().PasswordRequired = true;
    core::BookPassword().Key = core::BookKey::Make(core::SecureText("pw"), crypto_pwhash_argon2id_OPSLIMIT_MIN,
                                                   crypto_pwhash_argon2id_MEMLIMIT_MIN);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    // Type, Category and Notes typed on the detail pages.
    driver.onDialog("DETAIL_DLG", [](DialogHandle& pages) {
        const int ids[] = {208, 210, 222};
        for (int i = 0; i < 3; ++i) {
            std::string text = Unmasked(MaskedTexts[i]);
            QString typed = QString::fromStdString(text);
            core::WipeText(text);
            if (auto* box = qobject_cast<QComboBox*>(pages.control(ids[i]))) box->setEditText(typed);
            else qobject_cast<QPlainTextEdit*>(pages.control(ids[i]))->setPlainText(typed);
            std::fill(typed.begin(), typed.end(), QChar());
        }
        pages.click(144);
    });
    toc->command(160);
    ASSERT_TRUE(driver.allDialogsSeen());
    ASSERT_EQ(toc->book().Records.Count(), 1);
    std::string stored = toc->book().Records.At(0).Field(core::NotesField);
    std::string expected = Unmasked(MaskedTexts[2]);
    ASSERT_EQ(stored, expected);
    core::WipeText(stored);
    core::WipeText(expected);
    // Shown and drawn for a while, as in use.
    QTest::qWait(50);

    std::size_t whileLocked = 0;
    const std::vector<const char*> texts(std::begin(MaskedTexts), std::end(MaskedTexts));
    driver.onDialog("ENTERPASS_DLG", [&](DialogHandle& prompt) {
        whileLocked = Occurrences(texts);
        prompt.type(core::EnterPasswordEdit, "pw");
        prompt.click(platform::IdOk);
    });
    IdleLock lock(frame.get(), [] { return std::chrono::hours(1); }, [] { return true; });
    lock.lock();
    for (int wait = 0; wait < 300 && !driver.allDialogsSeen(); ++wait) QTest::qWait(10);
    ASSERT_TRUE(driver.allDialogsSeen());
    EXPECT_EQ(whileLocked, 0u);
    // The scan finds what is there: after the unlock the book is back.
    ASSERT_EQ(toc->book().Records.Count(), 1);
    EXPECT_GT(Occurrences({MaskedTexts[2]}), 0u);
    frame.reset();
}

}  // namespace
