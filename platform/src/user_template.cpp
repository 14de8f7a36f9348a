// The dialog template reader and writer: plain (DLGTEMPLATE) and extended (signature 0xFFFF) templates as
// a module's RT_DIALOG resources hold them. Templates come from language resource libraries,
// outside input: every read is bounded by the template's size, counts and texts are checked,
// and a template that does not fit is refused with a reason. The writer puts a model back into
// the extended layout.
//
// Layout, little-endian, 16-bit aligned fields:
//   plain:    u32 style, u32 exStyle, u16 count, i16 x, y, cx, cy, menu, class, title,
//             [u16 point size, face] with DS_SETFONT; items on 32-bit boundaries:
//             u32 style, u32 exStyle, i16 x, y, cx, cy, u16 id, class, title, u16 creation-data
//             size (counting itself), creation data
//   extended: u16 1, u16 0xFFFF, u32 help id, u32 exStyle, u32 style, u16 count, i16 x, y, cx, cy,
//             menu, class, title, [u16 point size, u16 weight, u8 italic, u8 charset, face];
//             items on 32-bit boundaries: u32 help id, u32 exStyle, u32 style, i16 x, y, cx, cy,
//             u32 id, class, title, u16 creation-data size (the bytes that follow), creation data
//   A menu, class or title is 0x0000 (none), 0xFFFF and an ordinal, or a terminated UTF-16 text.
#include "user_internal.h"

namespace {
struct Reader {
    const BYTE* data;
    SIZE_T size, pos;
    const char* error;

    bool U16(WORD* v)
    {
        if (size - pos < 2) return Fail("the template ends inside a field");
        memcpy(v, data + pos, 2);
        pos += 2;
        return true;
    }
    bool U32(DWORD* v)
    {
        if (size - pos < 4) return Fail("the template ends inside a field");
        memcpy(v, data + pos, 4);
        pos += 4;
        return true;
    }
    bool S16(short* v)
    {
        WORD w;
        if (!U16(&w)) return false;
        *v = (short)w;
        return true;
    }
    bool U8(BYTE* v)
    {
        if (size - pos < 1) return Fail("the template ends inside a field");
        *v = data[pos++];
        return true;
    }
    bool Text(std::u16string* out)
    {
        out->clear();
        for (;;) {
            WORD c;
            if (!U16(&c)) return Fail("a text of the template has no terminator");
            if (!c) return true;
            if (out->size() >= 4096) return Fail("a text of the template is longer than 4,096 units");
            out->push_back((char16_t)c);
        }
    }
    // A menu, class or title field.
    bool NameOrOrdinal(std::u16string* text, WORD* ord, bool* isOrd)
    {
        WORD first;
        *ord = 0;
        if (isOrd) *isOrd = false;
        text->clear();
        if (size - pos < 2) return Fail("the template ends inside a name");
        memcpy(&first, data + pos, 2);
        if (first == 0) {
            pos += 2;
            return true;
        }
        if (first == 0xFFFF) {
            pos += 2;
            if (isOrd) *isOrd = true;
            return U16(ord);
        }
        return Text(text);
    }
    bool AlignDword()
    {
        SIZE_T aligned = (pos + 3) & ~(SIZE_T)3;
        if (aligned > size) return Fail("the template ends before an item");
        pos = aligned;
        return true;
    }
    bool Fail(const char* why)
    {
        if (!error) error = why;
        return false;
    }
};
}  // namespace

const char16_t* UserControlClassFromOrdinal(WORD ord)
{
    switch (ord) {
    case 0x80: return u"Button";
    case 0x81: return u"Edit";
    case 0x82: return u"Static";
    case 0x83: return u"ListBox";
    case 0x84: return u"ScrollBar";
    case 0x85: return u"ComboBox";
    }
    return nullptr;
}

bool UserParseDialogTemplate(const BYTE* data, SIZE_T size, UserDlgTemplate* t, const char** reason)
{
    Reader r = {data, data ? size : 0, 0, nullptr};
    *t = UserDlgTemplate{};
    WORD version = 0, signature = 0;
    if (r.size >= 4) {
        memcpy(&version, data, 2);
        memcpy(&signature, data + 2, 2);
    }
    t->extended = signature == 0xFFFF;
    WORD count = 0;
    bool ok;
    if (t->extended) {
        if (version != 1) r.Fail("an extended template of another version than 1");
        r.pos = 4;
        ok = !r.error && r.U32(&t->helpId) && r.U32(&t->exStyle) && r.U32(&t->style);
    } else {
        ok = r.U32(&t->style) && r.U32(&t->exStyle);
    }
    ok = ok && r.U16(&count) && r.S16(&t->x) && r.S16(&t->y) && r.S16(&t->cx) && r.S16(&t->cy);
    ok = ok && r.NameOrOrdinal(&t->menu, &t->menuOrd, nullptr) && r.NameOrOrdinal(&t->cls, &t->clsOrd, nullptr);
    WORD ignoredOrd;
    bool titleOrd;
    ok = ok && r.NameOrOrdinal(&t->title, &ignoredOrd, &titleOrd);
    if (ok && (t->style & DS_SETFONT)) {
        ok = r.U16(&t->pointSize);
        if (ok && t->extended) ok = r.U16(&t->weight) && r.U8(&t->italic) && r.U8(&t->charset);
        ok = ok && r.Text(&t->face);
    }
    if (ok && count > 1024) ok = r.Fail("more than 1,024 controls");
    for (WORD i = 0; ok && i < count; i++) {
        UserDlgItem it{};
        ok = r.AlignDword();
        if (ok && t->extended) ok = r.U32(&it.helpId) && r.U32(&it.exStyle) && r.U32(&it.style);
        else if (ok) ok = r.U32(&it.style) && r.U32(&it.exStyle);
        ok = ok && r.S16(&it.x) && r.S16(&it.y) && r.S16(&it.cx) && r.S16(&it.cy);
        if (ok && t->extended) {
            ok = r.U32(&it.id);
        } else if (ok) {
            WORD id16;
            ok = r.U16(&id16);
            it.id = id16;
        }
        bool clsIsOrd = false;
        ok = ok && r.NameOrOrdinal(&it.cls, &it.clsOrd, &clsIsOrd);
        if (ok && clsIsOrd && !UserControlClassFromOrdinal(it.clsOrd))
            ok = r.Fail("a control of an unknown predefined class");
        if (ok && !clsIsOrd && it.cls.empty()) ok = r.Fail("a control without a class");
        ok = ok && r.NameOrOrdinal(&it.title, &it.titleOrd, &it.titleIsOrd);
        WORD extra = 0;
        ok = ok && r.U16(&extra);
        // The creation data: an extended template counts the bytes that follow, a plain one
        // counts its size word too.
        if (ok && extra && !t->extended) {
            if (extra < 2) ok = r.Fail("creation data shorter than its size word");
            else extra = (WORD)(extra - 2);
        }
        if (ok && extra) {
            if (r.size - r.pos < extra) {
                ok = r.Fail("the creation data of a control does not fit");
            } else {
                it.creationData.assign(data + r.pos, data + r.pos + extra);
                r.pos += extra;
            }
        }
        if (ok) t->items.push_back(std::move(it));
    }
    if (!ok && reason) *reason = r.error ? r.error : "malformed dialog template";
    return ok;
}

namespace {
struct Writer {
    std::vector<BYTE>* out;
    void U16(WORD v) { out->insert(out->end(), (const BYTE*)&v, (const BYTE*)&v + 2); }
    void U32(DWORD v) { out->insert(out->end(), (const BYTE*)&v, (const BYTE*)&v + 4); }
    void Text(const std::u16string& s)
    {
        for (char16_t c : s) U16((WORD)c);
        U16(0);
    }
    // A text, else an ordinal when there is one, else none.
    void NameOrOrdinal(const std::u16string& text, WORD ord, bool isOrd)
    {
        if (!text.empty()) return Text(text);
        if (isOrd || ord) {
            U16(0xFFFF);
            return U16(ord);
        }
        U16(0);
    }
    void AlignDword()
    {
        while (out->size() % 4) out->push_back(0);
    }
};
}  // namespace

void UserWriteDialogTemplate(const UserDlgTemplate& t, std::vector<BYTE>* out)
{
    out->clear();
    Writer w = {out};
    w.U16(1);
    w.U16(0xFFFF);
    w.U32(t.helpId);
    w.U32(t.exStyle);
    w.U32(t.style);
    w.U16((WORD)t.items.size());
    w.U16((WORD)t.x), w.U16((WORD)t.y), w.U16((WORD)t.cx), w.U16((WORD)t.cy);
    w.NameOrOrdinal(t.menu, t.menuOrd, false);
    w.NameOrOrdinal(t.cls, t.clsOrd, false);
    w.Text(t.title);
    if (t.style & DS_SETFONT) {
        w.U16(t.pointSize);
        w.U16(t.weight);
        out->push_back(t.italic);
        out->push_back(t.charset);
        w.Text(t.face);
    }
    for (const UserDlgItem& it : t.items) {
        w.AlignDword();
        w.U32(it.helpId);
        w.U32(it.exStyle);
        w.U32(it.style);
        w.U16((WORD)it.x), w.U16((WORD)it.y), w.U16((WORD)it.cx), w.U16((WORD)it.cy);
        w.U32(it.id);
        w.NameOrOrdinal(it.cls, it.clsOrd, false);
        w.NameOrOrdinal(it.title, it.titleOrd, it.titleIsOrd);
        w.U16((WORD)it.creationData.size());
        out->insert(out->end(), it.creationData.begin(), it.creationData.end());
    }
}
