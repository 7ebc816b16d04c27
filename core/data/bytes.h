// A block of bytes that its maker fills whole before anyone reads it: a file read or a member
// unpacked. It is allocated without being cleared, and a large block is put in huge pages
// where the system offers them: touching each small page of fresh memory costs a fault, which
// is dearer than filling the page.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace palora {

namespace detail {
// Frees a block from new[], or unmaps one mapped on its own (`mapped` bytes).
struct ReleaseBytes {
    std::size_t mapped = 0;
    void operator()(char *block) const noexcept;
};
} // namespace detail

class Bytes {
public:
    Bytes() noexcept = default;
    explicit Bytes(std::size_t size); // contents undefined until written; throws bad_alloc
    Bytes(Bytes &&other) noexcept;
    Bytes &operator=(Bytes &&other) noexcept;

    char *data() noexcept { return m_data.get(); }
    const char *data() const noexcept { return m_data.get(); }
    std::size_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    std::string_view view() const noexcept { return {m_data.get(), m_size}; }
    operator std::string_view() const noexcept { return view(); }

    // Keeps the first `size` bytes; a larger size changes nothing.
    void truncate(std::size_t size) noexcept;

private:
    std::unique_ptr<char[], detail::ReleaseBytes> m_data;
    std::size_t m_size = 0;
};

} // namespace palora
