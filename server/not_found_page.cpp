/*
 * Builds the 404 page as a single string: fixed HTML, then the request path with HTML-special
 * bytes turned into entities, then more fixed HTML. The fixed parts are string_views, so their
 * sizes can be summed first and the page allocated once.
 */
#include "server/not_found_page.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 8> kBeforePath{
    R"(<!doctype html><html lang="zh-CN"><head><meta charset="utf-8">)",
    R"(<meta name="viewport" content="width=device-width,initial-scale=1">)",
    R"(<title>找不到页面 - Zorvik</title>)",
    R"(<style>body{font-family:-apple-system,'Microsoft YaHei',sans-serif;background:#8fdfff;color:#2b4a72;)",
    R"(margin:0;padding:40px 18px;line-height:1.8}.box{max-width:600px;margin:0 auto;background:#fff;)",
    R"(border-radius:20px;padding:26px 24px;box-shadow:0 10px 30px rgba(28,88,140,.2)}h1{font-size:20px;margin:0 0 12px})",
    R"(a{color:#1a73c8}</style></head><body><div class="box">)",
    R"(<h1>找不到：<b>)",
};

constexpr std::array<std::string_view, 5> kAfterPath{
    R"(</b></h1>)",
    R"(<p>界面文件都打包在程序内部，正常使用不会看到这个页面。</p>)",
    R"(<p>多半是地址打错了，或者从旧的书签点进来的。</p>)",
    R"(<p><a href="/">回首页重新开始 →</a></p>)",
    R"(</div></body></html>)",
};

// Takes any range of string_views, so one helper sums both arrays despite their different lengths.
std::size_t TotalSize(const auto& pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) {
    size += piece.size();
  }
  return size;
}

void AppendAll(std::string& out, const auto& pieces) {
  for (std::string_view piece : pieces) {
    out.append(piece);
  }
}

std::string_view EntityFor(char byte) {
  switch (byte) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    // An empty view means "copy the byte as it is"; every entity is non-empty, so the two cases
    // cannot be confused.
    default: return {};
  }
}

// The path comes straight from the request line, so any byte can reach the page.
void AppendEscaped(std::string& out, std::string_view text) {
  for (char byte : text) {
    const std::string_view entity = EntityFor(byte);
    if (entity.empty()) {
      out.push_back(byte);
    } else {
      out.append(entity);
    }
  }
}

}  // namespace

std::string BuildNotFoundPage(const std::string& requestPath) {
  std::string page;
  // The path is counted at its raw length, so each escaped byte makes the page outgrow this
  // reserve; a '<', for example, becomes four bytes.
  page.reserve(TotalSize(kBeforePath) + requestPath.size() + TotalSize(kAfterPath));
  AppendAll(page, kBeforePath);
  AppendEscaped(page, requestPath);
  AppendAll(page, kAfterPath);
  return page;
}
