#pragma once
// Loading a skin picture file into the scratch surface: Windows bitmaps and JPEG pictures through
// the toolkit's decoders, RL bitmaps through ours, and the built-in placeholder for everything
// that cannot be shown.

#include "DrawingSurface.h"
#include "FileStamp.h"
#include "PictureCache.h"
#include "RenderSink.h"

#include <cstdint>
#include <memory>
#include <string>

// The built-in placeholder: 100 x 50, white inside a grey frame, a small picture in its corner.
const QImage& PlaceholderPicture();

enum class PictureStatus {
    Decoded,
    Placeholder, // the file could not be decoded: the placeholder stands in for it
    NotAPicture, // neither "BM" nor "RL" (nor a JPEG by its extension): the placeholder, and a line
    TooLarge, // more than kMaxPicturePixels: the placeholder, and a line
    Unreadable, // the file could not be read: the placeholder, and a line
};

struct SkinPicture {
    PictureStatus status = PictureStatus::Placeholder;
    std::shared_ptr<const DecodedPicture> picture;
    // The size the file says it has, where its header could be read (an RL header may declare no
    // rows; a refused picture declares too many).
    int declaredWidth = 0;
    int declaredHeight = 0;
};

// Decodes one picture file as the scratch surface will hold it; never fails. A file that holds
// less than its header declares (an RL file whose rows or codes stop early, a bitmap whose pixel
// data is cut short) decodes what it holds at the declared size, the rest transparent, and says
// so; its pixels take what it holds. A picture too large to keep whole (kWholePictureBytes) is
// kept reduced and says so. The picture's whole pixels, where needed, are picture->Whole().
SkinPicture DecodeSkinPicture(const std::string& path);
// The same for the bytes of a file: the path's extension chooses the decoder, and the path is
// what the information lines name.
SkinPicture DecodeSkinBytes(const std::string& path, const std::string& bytes);
// How many times pictures were decoded since the program started: tests count what a redraw
// decodes.
std::uint64_t PictureDecodes();

// Clears the surface and loads the picture into it, so that its size is the picture's. An empty
// path loads the placeholder. What the load has to say goes to the sink on every load, cached or
// not. The stamp, when known, saves asking the file system again.
void LoadSkinImage(const std::string& path, DrawingSurface& pctTmp, RenderSink& sink,
    PictureCache* cache = nullptr, const FileStamp* stamp = nullptr);
