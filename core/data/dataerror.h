// The one error type of the data store: a file that cannot be read or holds what it must not.
#pragma once

#include <stdexcept>
#include <string>

namespace palora {

class DataError : public std::runtime_error {
public:
    DataError(std::string path, std::string fault)
        : std::runtime_error(path.empty() ? fault : path + ": " + fault), m_path(std::move(path)),
          m_fault(std::move(fault)) {}

    const std::string &path() const { return m_path; }
    const std::string &fault() const { return m_fault; }

private:
    std::string m_path;
    std::string m_fault;
};

} // namespace palora

#include <optional>
#include <utility>

namespace palora {

// The loaders that report failure by their result: any DataError becomes nothing.
template <typename Read> auto LoadOrNothing(Read read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const DataError &) {
        return std::nullopt;
    }
}

} // namespace palora
