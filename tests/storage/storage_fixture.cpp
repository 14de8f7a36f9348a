// Fixture of the storage tests.
#include "storage_fixture.h"
#include "description/desc_image.h"
#include "settings/base/env.h"
#include "session/ctx_open.h"
#include "settings/items/item_blocks.h"
#include <thread>

namespace {
alignas(8) BYTE g_EmptyImage[sizeof(DescImageHeader)];
DescriptionImage* EmptyImage(DriverContext*) { return (DescriptionImage*)g_EmptyImage; }
}

void StorageTest::SetUp()
{
    SpoolTest::SetUp();
    CtxBuildHooks hooks = {.loadImage = EmptyImage, .createDefault = CtxCreateBareBlock};
    CtxSetBuildHooks(&hooks);
    ctx_ = CtxCreate({.printer = local_, .secondPrinter = local_, .flags = CTX_FLAG_HOLDS_MUTEX, .kind = CTX_KIND_EXC_PJL});
    ASSERT_NE(ctx_, nullptr);
}

void StorageTest::UseImage(void* header)
{
    if (!ownImage_) ownImage_ = ctx_->image;
    ctx_->image = (DescriptionImage*)header;
}

void StorageTest::TearDown()
{
    if (ctx_ && ownImage_) ctx_->image = ownImage_;
    if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
    CtxSetBuildHooks(NULL);
    SpoolTest::TearDown();
}

ItemDescriptor StorageTest::Row(UINT type, UINT size, LPCWSTR key, UINT64 id, UINT offset)
{
    ItemDescriptor d;
    memset(&d, 0, sizeof d);
    d.id = id;
    d.sizeType = ITEM_SIZETYPE(size, type, 3);
    d.offset = offset;
    d.keyName = key;
    return d;
}

std::string StorageTest::Data(LPCWSTR name, DWORD* type)
{
    DWORD t = 0, needed = 0;
    std::string buf(16, '\0');
    DWORD r = GetPrinterDataW(local_, (LPWSTR)name, &t, (LPBYTE)buf.data(), (DWORD)buf.size(), &needed);
    if (r == ERROR_MORE_DATA) {
        buf.resize(needed);
        r = GetPrinterDataW(local_, (LPWSTR)name, &t, (LPBYTE)buf.data(), (DWORD)buf.size(), &needed);
    }
    if (r != ERROR_SUCCESS) return "<missing>";
    if (type) *type = t;
    buf.resize(needed);
    return buf;
}

bool StorageTest::NamedMutexFree()
{
    bool free = false;
    std::thread t([&] {
        HANDLE h = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, ENV_GLOBAL_MUTEX_NAME);
        if (!h) {
            free = true;  // nobody has created it
            return;
        }
        DWORD w = WaitForSingleObject(h, 0);
        free = w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
        if (free) ReleaseMutex(h);
        CloseHandle(h);
    });
    t.join();
    return free;
}
