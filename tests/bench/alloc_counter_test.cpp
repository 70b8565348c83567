// The benchmarks' allocation counter sees both kinds of heap block: operator new's, and the C
// heap's, whether the program or a library (here SQLite) asks for it.
#include "AllocCounter.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

BR_DEFINE_ALLOC_COUNTER()

namespace {

using br::bench::AllocationCount;
using br::bench::CAllocationCount;
using br::bench::CppAllocationCount;

struct Seen {
    std::size_t cpp, c;
};

template <class F>
Seen Count(F&& work) {
    const std::size_t cpp = CppAllocationCount(), c = CAllocationCount();
    work();
    return {CppAllocationCount() - cpp, CAllocationCount() - c};
}

// Kept out of the optimiser's reach: a malloc/free pair it can see through may vanish.
void* volatile sink = nullptr;

TEST(AllocCounter, CountsOperatorNewAsCpp) {
    const Seen s = Count([] {
        auto one = std::make_unique<int>(1);
        std::vector<double> v(64);
        sink = one.get();
        sink = v.data();
    });
    EXPECT_EQ(s.cpp, 2u);
    EXPECT_EQ(s.c, 0u);
}

TEST(AllocCounter, CountsEachCHeapCallAsC) {
    const Seen s = Count([] {
        void* a = std::malloc(24);
        sink = a;
        void* b = std::calloc(4, 8);
        sink = b;
        a = std::realloc(a, 4096);
        sink = a;
        void* d = std::aligned_alloc(64, 128);
        sink = d;
        void* e = nullptr;
        ASSERT_EQ(posix_memalign(&e, 32, 64), 0);
        sink = e;
        char* f = strdup("banner"); // inside the C library
        sink = f;
        for (void* p : {a, b, d, e, static_cast<void*>(f)}) std::free(p);
    });
    EXPECT_EQ(s.c, 6u);
    EXPECT_EQ(s.cpp, 0u);
}

TEST(AllocCounter, SeesTheCHeapOfALibrary) {
    std::size_t total = AllocationCount();
    const Seen s = Count([] {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(k TEXT); INSERT INTO t VALUES('x');", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    });
    EXPECT_GT(s.c, 10u) << "SQLite mallocs its connection, schema and pages";
    EXPECT_EQ(s.cpp, 0u);
    EXPECT_EQ(AllocationCount() - total, s.c + s.cpp);
}

} // namespace
