#pragma once
// The character sets of RTF's font table (\fcharset) as code pages.

namespace quillet {

/// The Windows code page of a font character set (RTF \fcharset), or 0 when
/// the set names none (default, symbol, OEM sets the program cannot read).
int codepageOfCharset(int charset);

}  // namespace quillet
