// The pixels of PNG files through the Windows imaging component (WIC), part
// of every supported Windows, so the programs need no file beside them.
//
// Decoding asks for the frame's own indexed pixel format (1, 2, 4 or 8 bits
// an index), or grey format for a greyscale PNG of 1, 2 or 4 bits, and
// copies the indices or grey levels as stored, never converting colours.
// The palette and its transparency are not taken from WIC: the shared chunk
// reader has them exactly as the file holds them (or makes the grey levels). Encoding writes the
// indices in an indexed pixel format, then the PLTE and tRNS chunks of the
// result are replaced by exactly the given palette, so no encoder's choice
// of palette size or transparency can change them.
#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <cstdio>

#include "png_file.h"

namespace png_file {

namespace {

// Releases a COM object when it goes out of scope.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (p_ != nullptr) p_->Release();
  }
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

std::string ErrorText(HRESULT result) {
  char text[32];
  std::snprintf(text, sizeof text, "error 0x%08lX",
                static_cast<unsigned long>(result));
  return text;
}

// COM for this thread, once, and the imaging factory.
HRESULT CreateFactory(ComPtr<IWICImagingFactory>* factory) {
  static const HRESULT initialised = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (FAILED(initialised) && initialised != RPC_E_CHANGED_MODE) return initialised;
  return CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                          IID_IWICImagingFactory,
                          reinterpret_cast<void**>(factory->Out()));
}

// The bits of a pixel of an indexed or a grey pixel format of at most 8 bits
// a pixel, stored as the file holds them, or 0 for another format.
int IndexBits(const WICPixelFormatGUID& format) {
  if (format == GUID_WICPixelFormat1bppIndexed) return 1;
  if (format == GUID_WICPixelFormat2bppIndexed) return 2;
  if (format == GUID_WICPixelFormat4bppIndexed) return 4;
  if (format == GUID_WICPixelFormat8bppIndexed) return 8;
  if (format == GUID_WICPixelFormatBlackWhite) return 1;
  if (format == GUID_WICPixelFormat2bppGray) return 2;
  if (format == GUID_WICPixelFormat4bppGray) return 4;
  return 0;
}

const WICPixelFormatGUID& IndexedFormat(int depth) {
  switch (depth) {
    case 1: return GUID_WICPixelFormat1bppIndexed;
    case 2: return GUID_WICPixelFormat2bppIndexed;
    case 4: return GUID_WICPixelFormat4bppIndexed;
    default: return GUID_WICPixelFormat8bppIndexed;
  }
}

std::size_t Stride(std::size_t width, int depth) {
  return (width * static_cast<std::size_t>(depth) + 7) / 8;
}

bool CannotDecode(std::string* why, HRESULT result) {
  *why = "is damaged: its pixel data cannot be decompressed (" + ErrorText(result) + ")";
  return false;
}

bool CannotEncode(std::string* why, const char* step, HRESULT result) {
  *why = std::string("cannot write the PNG: ") + step + ": " + ErrorText(result);
  return false;
}

// `png` with its PLTE and tRNS chunks replaced by `palette` and `alpha`
// (tRNS only when `alpha` is not empty), right after IHDR.
std::string WithPalette(const std::string& png, const IndexedPng& source) {
  std::string out = png.substr(0, 8 + 25);  // signature and IHDR
  std::string plte;
  for (const cell_image::Rgb& colour : source.palette) {
    plte += {static_cast<char>(colour.red), static_cast<char>(colour.green),
             static_cast<char>(colour.blue)};
  }
  AppendChunk(&out, "PLTE", plte);
  if (!source.alpha.empty()) {
    AppendChunk(&out, "tRNS", std::string(source.alpha.begin(), source.alpha.end()));
  }
  for (std::size_t at = 33; at + 12 <= png.size();) {
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) {
      length = length << 8 | static_cast<std::uint8_t>(png[at + i]);
    }
    const std::string type = png.substr(at + 4, 4);
    if (type != "PLTE" && type != "tRNS") out += png.substr(at, 12 + std::size_t{length});
    at += 12 + std::size_t{length};
  }
  return out;
}

}  // namespace

bool DecodePixels(const std::string& bytes, const PngHeader& header,
                  cell_image::IndexImage* image, std::string* why) {
  ComPtr<IWICImagingFactory> factory;
  HRESULT result = CreateFactory(&factory);
  if (FAILED(result)) {
    *why = "cannot be read: the imaging component is not available (" +
           ErrorText(result) + ")";
    return false;
  }
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  WICPixelFormatGUID format{};
  UINT width = 0;
  UINT height = 0;
  if (FAILED(result = factory->CreateStream(stream.Out())) ||
      FAILED(result = stream->InitializeFromMemory(
                 reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                 static_cast<DWORD>(bytes.size()))) ||
      FAILED(result = factory->CreateDecoder(GUID_ContainerFormatPng, nullptr,
                                             decoder.Out())) ||
      FAILED(result = decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)) ||
      FAILED(result = decoder->GetFrame(0, frame.Out())) ||
      FAILED(result = frame->GetPixelFormat(&format)) ||
      FAILED(result = frame->GetSize(&width, &height))) {
    return CannotDecode(why, result);
  }
  const int depth = IndexBits(format);
  if (depth != header.bitDepth || width != header.width || height != header.height) {
    *why = "cannot be read: the imaging component does not give its indices as stored";
    return false;
  }
  const std::size_t stride = Stride(width, depth);
  std::string packed(stride * height, '\0');
  result = frame->CopyPixels(nullptr, static_cast<UINT>(stride),
                             static_cast<UINT>(packed.size()),
                             reinterpret_cast<BYTE*>(packed.data()));
  if (FAILED(result)) return CannotDecode(why, result);

  image->width = width;
  image->height = height;
  image->pixels.assign(image->width * image->height, 0);
  const int perByte = 8 / depth;
  const unsigned mask = (1u << depth) - 1;
  for (std::size_t y = 0; y < image->height; ++y) {
    for (std::size_t x = 0; x < image->width; ++x) {
      const auto byte = static_cast<std::uint8_t>(packed[y * stride + x / perByte]);
      const int shift = 8 - depth * (static_cast<int>(x % perByte) + 1);
      image->pixels[y * image->width + x] = static_cast<std::uint8_t>(byte >> shift & mask);
    }
  }
  return true;
}

bool EncodePixels(const IndexedPng& png, int depth, bool interlaced,
                  std::string* bytes, std::string* why) {
  ComPtr<IWICImagingFactory> factory;
  HRESULT result = CreateFactory(&factory);
  if (FAILED(result)) return CannotEncode(why, "the imaging component", result);

  const std::size_t width = png.image.width;
  const std::size_t stride = Stride(width, depth);
  std::string packed(stride * png.image.height, '\0');
  for (std::size_t y = 0; y < png.image.height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      const int shift = 8 - depth * (static_cast<int>(x % (8 / depth)) + 1);
      packed[y * stride + x / (8 / depth)] |=
          static_cast<char>(png.image.pixels[y * width + x] << shift);
    }
  }
  std::vector<WICColor> colours;
  for (std::size_t i = 0; i < png.palette.size(); ++i) {
    const cell_image::Rgb& c = png.palette[i];
    const WICColor alpha = i < png.alpha.size() ? png.alpha[i] : 255;
    colours.push_back(alpha << 24 | WICColor{c.red} << 16 | WICColor{c.green} << 8 | c.blue);
  }

  ComPtr<IStream> memory;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  ComPtr<IWICPalette> palette;
  if (FAILED(result = CreateStreamOnHGlobal(nullptr, TRUE, memory.Out())) ||
      FAILED(result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr,
                                             encoder.Out())) ||
      FAILED(result = encoder->Initialize(memory.get(), WICBitmapEncoderNoCache)) ||
      FAILED(result = encoder->CreateNewFrame(frame.Out(), options.Out()))) {
    return CannotEncode(why, "starting the encoder", result);
  }
  PROPBAG2 option{};
  option.pstrName = const_cast<LPOLESTR>(L"InterlaceOption");
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BOOL;
  value.boolVal = interlaced ? VARIANT_TRUE : VARIANT_FALSE;
  WICPixelFormatGUID format = IndexedFormat(depth);
  if (FAILED(result = options->Write(1, &option, &value)) ||
      FAILED(result = frame->Initialize(options.get())) ||
      FAILED(result = frame->SetSize(static_cast<UINT>(width),
                                     static_cast<UINT>(png.image.height))) ||
      FAILED(result = frame->SetPixelFormat(&format))) {
    return CannotEncode(why, "setting up the picture", result);
  }
  if (format != IndexedFormat(depth)) {
    *why = "cannot write the PNG: the imaging component has no indexed format of " +
           std::to_string(depth) + " bits";
    return false;
  }
  if (FAILED(result = factory->CreatePalette(palette.Out())) ||
      FAILED(result = palette->InitializeCustom(colours.data(),
                                                static_cast<UINT>(colours.size()))) ||
      FAILED(result = frame->SetPalette(palette.get())) ||
      FAILED(result = frame->WritePixels(static_cast<UINT>(png.image.height),
                                         static_cast<UINT>(stride),
                                         static_cast<UINT>(packed.size()),
                                         reinterpret_cast<BYTE*>(packed.data()))) ||
      FAILED(result = frame->Commit()) || FAILED(result = encoder->Commit())) {
    return CannotEncode(why, "writing the pixels", result);
  }

  HGLOBAL global = nullptr;
  STATSTG stat{};
  if (FAILED(result = GetHGlobalFromStream(memory.get(), &global)) ||
      FAILED(result = memory->Stat(&stat, STATFLAG_NONAME))) {
    return CannotEncode(why, "collecting the bytes", result);
  }
  const void* data = GlobalLock(global);
  if (data == nullptr) return CannotEncode(why, "collecting the bytes", E_OUTOFMEMORY);
  const std::string encoded(static_cast<const char*>(data),
                            static_cast<std::size_t>(stat.cbSize.QuadPart));
  GlobalUnlock(global);
  if (encoded.size() < 33 || !StartsWithSignature(encoded)) {
    *why = "cannot write the PNG: the imaging component wrote no PNG";
    return false;
  }
  *bytes = WithPalette(encoded, png);
  return true;
}

}  // namespace png_file
