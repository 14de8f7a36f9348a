// Fixture of the storage tests.
#include "storage_fixture.h"
#include "description/desc_image.h"

namespace {
alignas(8) BYTE g_EmptyImage[sizeof(DescImageHeader)];
DescriptionImage* EmptyImage(DriverContext*) { return (DescriptionImage*)g_EmptyImage; }
}

void StorageTest::SetUp()
{
    SpoolTest::SetUp();
    CtxBuildHooks hooks = {EmptyImage, CtxCreateBareBlock, NULL};
    CtxSetBuildHooks(&hooks);
    ctx_ = CtxCreate(local_, local_, NULL, CTX_FLAG_HOLDS_MUTEX, CTX_KIND_EXC_PJL, 0, NULL, NULL);
    ASSERT_NE(ctx_, nullptr);
}

void StorageTest::TearDown()
{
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
    BYTE buf[2048];
    DWORD t = 0, needed = 0;
    if (GetPrinterDataW(local_, (LPWSTR)name, &t, buf, sizeof buf, &needed) != ERROR_SUCCESS) return "<missing>";
    if (type) *type = t;
    return std::string((const char*)buf, needed);
}
