// Bitmap storage: an RGB32 image that is always initialised (white where nothing was drawn).
#include "platform/graphics/bitmap.h"

#include <QImage>
#include <QPainter>

#include <sys/mman.h>

#include <cstdlib>

#include "platform/graphics/bitmap_image.h"

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;

// The sides and the product are computed as long long, so that 32767 x 32767 cannot overflow int
// before the comparison. That product, about 1.07e9, is above MaxPixels (2^27), while 16384 x 8192
// equals 2^27 exactly and passes.
void CheckSize(long long width, long long height) {
    if (width > TBitmap::MaxSide || height > TBitmap::MaxSide || width * height > TBitmap::MaxPixels)
        throw EOutOfResources("Ressources syst\xE8me insuffisantes");
}

// This is the cleanup function handed to QImage for memory from aligned_alloc. Qt calls it once no
// copy of the image uses the buffer any more.
void FreePixels(void* pixels) { std::free(pixels); }

// An uninitialised image of the size. A large one lies in memory the system may back with
// huge pages: a column of the picture then crosses a few pages instead of one per row.
QImage NewImage(int width, int height) {
    // 2 MiB, the granularity the pixel buffer is aligned and rounded to.
    constexpr std::size_t hugePage = std::size_t(2) << 20;
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    // Images under two huge pages (4 MiB) are allocated by QImage itself.
    if (bytes < 2 * hugePage) return QImage(width, height, QImage::Format_RGB32);
    // aligned_alloc needs a size that is a multiple of the alignment. For example 1000 x 1100
    // pixels take 4,400,000 bytes, which rounds up to 3 pages, or 6,291,456 bytes.
    const std::size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
    void* pixels = std::aligned_alloc(hugePage, rounded);
    // A failed allocation gives a null image, which Resized turns into EOutOfResources.
    if (!pixels) return QImage();
#ifdef MADV_HUGEPAGE
    // This is only advice to the kernel, and its result is not checked.
    madvise(pixels, rounded, MADV_HUGEPAGE);
#endif
    // Rows are packed at width * 4 bytes. Any rounding slack lies after the last row.
    return QImage(static_cast<uchar*>(pixels), width, height, qsizetype(width) * 4, QImage::Format_RGB32, FreePixels,
                  pixels);
}

// A white image of the size with the pixels of the old one where both overlap.
QImage Resized(const QImage& old, int width, int height) {
    // A zero size gives a null image, which Width and Height report as 0.
    if (width <= 0 || height <= 0) return QImage();
    QImage image = NewImage(width, height);
    if (image.isNull()) throw EOutOfResources("Ressources syst\xE8me insuffisantes");
    // The whole image is made white first, so rows below h and columns right of w stay white after
    // the copy.
    image.fill(kWhite);
    if (!old.isNull()) {
        const int w = std::min(width, old.width());
        const int h = std::min(height, old.height());
        // Rows are copied one scan line at a time because the two images may differ in width and
        // therefore in bytes per line.
        for (int y = 0; y < h; ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(old.constScanLine(y));
            auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::copy(src, src + w, dst);
        }
    }
    return image;
}

}  // namespace

// impl_ is declared before canvas_, so the bitmap's storage exists when the canvas is built on
// *this. The image starts null, so a new bitmap is 0 x 0.
TBitmap::TBitmap() : impl_(std::make_unique<Impl>()), canvas_(std::make_unique<TCanvas>(*this)) {}

// The default constructor runs first, then SetSize allocates and whitens the pixels or throws.
TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() = default;

// A null image reports 0 in both directions.
int TBitmap::Width() const { return impl_->image.isNull() ? 0 : impl_->image.width(); }
int TBitmap::Height() const { return impl_->image.isNull() ? 0 : impl_->image.height(); }

void TBitmap::SetWidth(int width) { SetSize(width, Height()); }
void TBitmap::SetHeight(int height) { SetSize(Width(), height); }

void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // An unchanged size keeps the pixels as they are and fires no change.
    if (width == Width() && height == Height()) return;
    // The size is checked before anything is replaced, and the image is reassigned only after
    // Resized succeeds. A throw therefore leaves the old picture.
    CheckSize(width, height);
    impl_->image = Resized(impl_->image, width, height);
    BitmapChanged(*this);
}

void TBitmap::Assign(const TBitmap& source) {
    if (&source == this) return;
    // copy() makes a deep copy, so later drawing on either bitmap does not show on the other.
    impl_->image = source.impl_->image.copy();
    BitmapChanged(*this);
}

void TBitmap::AssignScaled(const TBitmap& source) {
    // An empty target has no size to scale to. It returns without firing OnChange.
    if (&source == this || Empty()) return;
    QImage& image = impl_->image;
    const QImage& from = source.impl_->image;
    if (from.isNull()) {
        image.fill(kWhite);
    } else {
        // The scaled result is converted to RGB32 so that the stored image keeps the format the
        // scan-line code expects.
        QImage scaled = from.scaled(image.width(), image.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB32);
        // The null check comes before assignment, so a failure keeps the old picture.
        if (scaled.isNull()) throw EOutOfResources("Ressources syst\xE8me insuffisantes");
        image = scaled;
    }
    BitmapChanged(*this);
}

void SetBitmapImage(TBitmap& bitmap, const QImage& image) {
    // A null or zero-sized image empties the bitmap, and OnChange still fires.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        bitmap.GetImpl().image = QImage();
    } else {
        // An oversized image throws before the bitmap is touched.
        CheckSize(image.width(), image.height());
        QImage converted = image.convertToFormat(QImage::Format_RGB32);
        if (image.hasAlphaChannel()) {
            // Transparent parts of a foreign image show as white, as on a fresh bitmap.
            QImage flat(image.size(), QImage::Format_RGB32);
            flat.fill(kWhite);
            // Painting the image over a white RGB32 image blends each pixel with white by its
            // alpha.
            QPainter painter(&flat);
            painter.drawImage(0, 0, image);
            painter.end();
            converted = flat;
        }
        if (converted.isNull()) throw EOutOfResources("Ressources syst\xE8me insuffisantes");
        bitmap.GetImpl().image = converted;
    }
    BitmapChanged(bitmap);
}

void BitmapChanged(TBitmap& bitmap) {
    // The counter is bumped before the callback, so OnChange already sees the new count.
    ++bitmap.GetImpl().changes;
    if (bitmap.OnChange) bitmap.OnChange();
}
