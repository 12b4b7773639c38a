// Images: the clipboard (|1C, |1P, |1W and the clipboard file), icons (|1I
// and buttons) and saved screens. All three keep rectangles of the screen in
// the graphics device's planar image layout.
//
// File layouts (little-endian):
// - icon file: one bare image (header words width - 1, height - 1, the pixel
//   rows, two unused bytes);
// - "RIPCLIP.BRD": the clipboard origin x and y as signed words, then the
//   clipboard's image;
// - saved screen: the image of rows 0..174, then the image of rows 174..349
//   (row 174 is in both), 56,006 + 56,326 = 112,332 bytes.
//
// Icons and saved screens are read from the current directory first and the
// icon directory second; the clipboard file from the icon directory first.
// Every file a scene makes us write goes into the icon directory only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "draw/image_state.h"

namespace vellox {

struct Session;

// ---- level-1 commands -------------------------------------------------------
// |1C x0:2 y0:2 x1:2 y1:2 reserved:1; the dispatcher skips the rest.
void copyToClipboard(Session& s);
// Takes the rectangle (corners in any order, viewport-relative) as the
// clipboard's image with its origin at the first corner given; too large an
// image leaves the clipboard empty.
void takeClipboardImage(Session& s, int x0, int y0, int x1, int y1);
// |1P x:2 y:2 mode:2 reserved:1
void pasteClipboardAt(Session& s);
// |1W reserved:1 name; returns the byte that ended the name.
std::int16_t writeIconFile(Session& s);
// |1I x:2 y:2 mode:2 clipboard:1 reserved:2 name; returns the byte that
// ended the name.
std::int16_t readIconCommand(Session& s);

// ---- operations for buttons and text variables ------------------------------
// Draws the icon `name` (".ICN" added when the name holds no '.') at (x, y)
// with the put mode, or a light-red dashed box with the name when no usable
// file is found.
void loadIcon(Session& s, std::string_view name, int x, int y, int mode);
void saveClipboardFile(Session& s);
void restoreClipboardFile(Session& s);
void pasteClipboard(Session& s);
void saveScreenFile(Session& s, std::string_view name);
void restoreScreenFile(Session& s, std::string_view name);

// ---- helpers ----------------------------------------------------------------
bool clipboardEmpty(const Clipboard& clipboard);
// The clipboard's image, exactly `size` bytes long; empty when the
// clipboard is. Anyone who draws the clipboard uses this span, so an image
// whose header claims more than it holds is not drawn.
std::span<const std::uint8_t> clipboardImage(const Clipboard& clipboard);

// Releases any block (the pick list's saved area included) and allocates a
// fresh zeroed one; nullptr when the allocation fails.
ImageBlock* takeImageWorkBuffer(ImageState& images);
void releaseImageWorkBuffer(ImageState& images);

// Joins the icon directory and `name` in pathBuffer; nothing when the name
// is longer than dos::kPathMax (the directory may be of any length).
std::optional<std::string_view> buildIconPath(Session& s, std::string_view name);

// The path to create for a scene's file `name`, or nothing when the name is
// refused (empty, or holding '\', '/', ':' or "..": a scene may only name a
// plain file in the icon directory) or the path is too long; callers treat
// nothing like a file that cannot be created.
std::optional<std::string_view> iconDirectoryWritePath(Session& s, std::string_view name);

}  // namespace vellox
