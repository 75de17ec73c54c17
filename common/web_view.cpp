/*
 * Shows help pages from an archive in a window area, laid out by litehtml through a WebContainer
 * that gets its fonts from the process font catalog. follow sorts each address: app links go to
 * the window as a posted message, web links go to xdg-open, and help addresses go to load. load
 * keeps the back history and opens the archive again when its path changes, then hands the page to
 * show. show stores the address, page and HTML, then build parses them with any display overrides
 * and layOut renders them to the area's width. Scrolling is clamped to the document's height, and
 * each change of view invalidates the area.
 */
#include "common/web_view.h"

#include "common/help_address.h"
#include "common/help_archive.h"
#include "common/html_text.h"
#include "common/web_container.h"
#include "platform/graphics/font_catalog.h"
#include "platform/posted_message.h"
#include "platform/system/helper_process.h"

#include <algorithm>
#include <cctype>

namespace web {

namespace {

using platform::Rect;

// Shown at construction, for app links and for any address that does not parse.
constexpr const char* kBlankAddress = "about:blank";
constexpr const char* kBlankPage = "<html><head></head><body></body></html>";

std::string missingPage(std::string_view page)
{
    // The page name is escaped, so a name holding < or " cannot change the markup of this page.
    return "<html><head><title>Page not found</title></head><body><h2>Page not found</h2><p>The help has no page \"" +
           help::htmlEscaped(page) + "\".</p></body></html>";
}

// Ids and display values that go into a style rule unquoted.
bool plainWord(std::string_view word)
{
    // An empty word is refused; letters, digits, '-' and '_' cannot end the rule or start another
    // one.
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

bool hasScheme(std::string_view address)
{
    const size_t colon = address.find(':');
    // A colon counts only before any '/', '?' or '#': "mailto:x" has a scheme, "dir/a:b" does not,
    // and neither does ":x". With none of the three present, find_first_of gives npos, which is
    // past any colon.
    return colon != std::string_view::npos && colon > 0 && address.find_first_of("/?#") > colon;
}

bool attributeIs(const litehtml::element& element, const char* name, std::string_view value)
{
    const char* own = element.get_attr(name);
    // An absent attribute comes back null and never matches.
    return own && value == own;
}

bool tagIs(const litehtml::element& element, std::string_view tag)
{
    const char* name = element.get_tagName();
    return name && tag == name;
}

// The first element, depth first, that matches.
template <typename Match>
litehtml::element* findElement(litehtml::element* at, const Match& match)
{
    if (!at)
        return nullptr;
    if (match(*at))
        return at;
    // Preorder: an element is tested before its children, and earlier children before later ones.
    for (size_t i = 0; i < at->get_children_count(); ++i)
        if (litehtml::element* found = findElement(at->get_child(int(i)).get(), match))
            return found;
    return nullptr;
}

} // namespace

WebView::WebView(platform::Window& window, const Rect& area)
    : window_(window), area_(area), container_(std::make_unique<WebContainer>(platform::FontCatalog::process())),
      context_(std::make_unique<litehtml::context>())
{
    // Loaded before any document is created, since every document is built with this context.
    context_->load_master_stylesheet(masterStyleSheet());
    // Starts on the blank page, so geometry, title and scrolling work on a document from the
    // start.
    show(kBlankAddress, {}, kBlankPage, {});
}

WebView::~WebView()
{
    // Reset in the body, where every member, container_ included, still exists whatever order they
    // are declared in.
    document_.reset();   // it calls back into the container as it goes
}

void WebView::setArea(const Rect& area)
{
    if (area == area_)
        return;
    area_ = area;
    // Laid out before the scroll is clamped, because a new width changes the document's height;
    // scrollTo then pulls the old offset back into range.
    layOut();
    scrollTo(scrollY_);
    invalidate();
}

const std::string& WebView::title() const
{
    return container_->caption();
}

Navigation WebView::navigate(std::string_view address)
{
    return follow(address, true);
}

Navigation WebView::follow(std::string_view address, bool remember)
{
    // An app link loads the blank page (remembering the current page when asked) and posts its
    // number to the window for the host to act on.
    if (help::isAppLink(address)) {
        const int32_t number = help::appLinkNumber(address);
        load(kBlankAddress, remember);
        window_.post(platform::postedParam(kAppLinkMessage, static_cast<uint32_t>(number)));
        return Navigation::appLink;
    }
    help::Address parsed;
    // The blank address and any parsed help address are shown here.
    if (address == kBlankAddress || help::parseAddress(address, parsed)) {
        load(std::string(address), remember);
        return Navigation::shown;
    }
    // Resolved with no base page; a web link is opened detached by xdg-open, and a failed launch
    // reports ignored.
    const help::Link link = help::resolveLink({}, address);
    if (link.kind == help::LinkKind::web)
        return platform::launchDetached({"xdg-open", link.url}) ? Navigation::handedOver : Navigation::ignored;
    // Any other address with a scheme is ignored; one without a scheme is reported as bad.
    return hasScheme(address) ? Navigation::ignored : Navigation::badAddress;
}

void WebView::load(const std::string& address, bool remember)
{
    // An entry is pushed only when remembering, when leaving a page other than blank, and when the
    // address changes, so reloading a page adds nothing.
    if (remember && address_ != kBlankAddress && address != address_)
        history_.push_back(address_);
    missing_ = false;
    help::Address parsed;
    if (address == kBlankAddress || !help::parseAddress(address, parsed)) {
        show(kBlankAddress, {}, kBlankPage, {});
    } else {
        // The archive is opened again when there is none, its path differs, or it is no longer
        // open; the container's pictures are forgotten then too.
        if (!archive_ || parsed.archive != archivePath_ || !archive_->isOpen()) {
            archive_ = std::make_unique<help::Archive>(parsed.archive);
            archivePath_ = parsed.archive;
            container_->forgetPictures();
        }
        std::string html;
        // A page the archive cannot read is shown as a "Page not found" page, with missing_ set.
        missing_ = !archive_->read(parsed.page, html);
        if (missing_)
            html = missingPage(parsed.page);
        show(address, parsed.page, std::move(html), parsed.fragment);
    }
    // Set for every load, blank ones too; the notice is posted, so the window handles it after
    // this call returns.
    loading_ = true;
    window_.post(platform::postedParam(kPageCompleteNotice, 0));
}

void WebView::show(std::string address, std::string page, std::string html, std::string_view fragment)
{
    address_ = std::move(address);
    page_ = std::move(page);
    html_ = std::move(html);
    // Display overrides are cleared, so they hold only for the page they were set on.
    overrides_.clear();
    // The blank page has an empty page name and gets no archive to fetch from.
    container_->setSource(page_.empty() ? nullptr : archive_.get(), page_);
    build();
    // Reset before the fragment is sought, so a page without that fragment opens at the top.
    scrollY_ = 0;
    scrollToFragment(fragment);
    invalidate();
}

void WebView::build()
{
    container_->setViewSize(area_.width(), area_.height());
    litehtml::css overrides;
    // Parsed only when there are rules; the document then gets them as extra styles, else null.
    if (!overrides_.empty())
        overrides.parse_stylesheet(overrides_.c_str(), nullptr, nullptr, litehtml::media_query_list::ptr());
    document_.reset();
    document_ = litehtml::document::createFromUTF8(html_.c_str(), container_.get(), context_.get(),
                                                   overrides_.empty() ? nullptr : &overrides);
    layOut();
}

void WebView::layOut()
{
    if (!document_)
        return;
    container_->setViewSize(area_.width(), area_.height());
    // At least 1 wide, so an empty area still renders.
    document_->render(std::max(area_.width(), 1));
    // A page taller than the area gives way to the scroll bar.
    if (scrolls() && area_.width() > kScrollBarWidth)
        document_->render(area_.width() - kScrollBarWidth);
}

void WebView::scrollToFragment(std::string_view fragment)
{
    if (fragment.empty() || !document_)
        return;
    litehtml::element* target = findById(fragment);
    if (!target)
        target = findElement(document_->root().get(), [fragment](const litehtml::element& e) {
            return tagIs(e, "a") && attributeIs(e, "name", fragment);
        });
    if (target)
        scrollTo(target->get_placement().y);
}

void WebView::scrollTo(int32_t y)
{
    // Document 1000 tall in an area 300 high: most is 700, so 900 becomes 700 and -5 becomes 0; a
    // document shorter than the area allows only 0.
    const int32_t most = std::max(0, documentHeight() - area_.height());
    const int32_t next = std::clamp(y, 0, most);
    // An unchanged offset does not repaint.
    if (next != scrollY_) {
        scrollY_ = next;
        invalidate();
    }
}

bool WebView::goBack()
{
    if (history_.empty())
        return false;
    // Copied before pop_back, which would leave a reference to the last entry dangling.
    const std::string previous = history_.back();
    history_.pop_back();
    // Not remembered, so going back does not push the page being left.
    load(previous, false);
    return true;
}

void WebView::invalidate()
{
    window_.invalidate(area_);
}

int32_t WebView::documentWidth() const
{
    return document_ ? document_->width() : 0;
}

int32_t WebView::documentHeight() const
{
    return document_ ? document_->height() : 0;
}

bool WebView::scrolls() const
{
    return documentHeight() > area_.height();
}

litehtml::element* WebView::findById(std::string_view id) const
{
    if (!document_ || id.empty())
        return nullptr;
    return findElement(document_->root().get(), [id](const litehtml::element& e) { return attributeIs(e, "id", id); });
}

Margins WebView::bodyMargins() const
{
    litehtml::element* body =
        document_ ? findElement(document_->root().get(), [](const litehtml::element& e) { return tagIs(e, "body"); })
                  : nullptr;
    if (!body)
        return {};
    // In the order left, top, right, bottom; with no body all margins take Margins' defaults.
    return {body->margin_left(), body->margin_top(), body->margin_right(), body->margin_bottom()};
}

Rect WebView::firstTableBox() const
{
    litehtml::element* table =
        document_ ? findElement(document_->root().get(), [](const litehtml::element& e) { return tagIs(e, "table"); })
                  : nullptr;
    if (!table)
        return {};
    // The placement is the content box; padding and border on each side widen it to the border
    // box. Content at x 20 with padding 4 and border 1 gives left 15; width 100 becomes 110.
    const litehtml::position content = table->get_placement();
    const int32_t left = content.x - table->padding_left() - table->border_left();
    const int32_t top = content.y - table->padding_top() - table->border_top();
    return platform::rectOfSize(left, top,
                                content.width + table->padding_left() + table->padding_right() +
                                    table->border_left() + table->border_right(),
                                content.height + table->padding_top() + table->padding_bottom() +
                                    table->border_top() + table->border_bottom());
}

bool WebView::setElementDisplay(std::string_view id, std::string_view display)
{
    // The id must name an element of the current page, and both words must be plain, so neither
    // can break out of the rule.
    if (!plainWord(id) || !plainWord(display) || !findById(id))
        return false;
    // Rules accumulate until the next page is shown; of two rules for the same id, the later wins
    // by CSS order.
    overrides_ += "#" + std::string(id) + " { display: " + std::string(display) + " }\n";
    const int32_t keep = scrollY_;
    build();
    // Zeroed so scrollTo clamps the kept offset against the rebuilt height and repaints when it
    // moves.
    scrollY_ = 0;
    scrollTo(keep);
    invalidate();
    return true;
}

} // namespace web
