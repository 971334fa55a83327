// Items: a growing array of plain items, in room given from outside or in its
// own. A container only: knows no NC text, no DXF and no thread.
#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>

namespace conv {

// Holds its items in room given with place() (the pipeline's arena) until
// they outgrow it, then in an array of its own.
template <class T>
class Items {
 public:
  // Uses room for capacity items from now on (the items held are dropped).
  void place(T* room, size_t capacity) {
    own_.reset();
    data_ = room;
    capacity_ = capacity;
    size_ = 0;
  }
  void clear() { size_ = 0; }
  void push_back(const T& item) {
    if (size_ == capacity_) grow(size_ + 1);
    data_[size_++] = item;
  }
  void append(const T* first, const T* last) {
    const size_t n = static_cast<size_t>(last - first);
    if (size_ + n > capacity_) grow(size_ + n);
    std::copy(first, last, data_ + size_);
    size_ += n;
  }
  // Room for n more items after the last, written there and then counted
  // with extend().
  T* tail(size_t n) {
    if (size_ + n > capacity_) grow(size_ + n);
    return data_ + size_;
  }
  void extend(size_t n) { size_ += n; }
  const T* data() const { return data_; }
  size_t size() const { return size_; }
  const T& operator[](size_t i) const { return data_[i]; }

 private:
  void grow(size_t need) {
    const size_t capacity = std::max({need, 2 * capacity_, size_t{256}});
    std::unique_ptr<T[]> bigger(new T[capacity]);
    std::copy(data_, data_ + size_, bigger.get());
    own_ = std::move(bigger);
    data_ = own_.get();
    capacity_ = capacity;
  }
  T* data_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
  std::unique_ptr<T[]> own_;
};

}  // namespace conv
