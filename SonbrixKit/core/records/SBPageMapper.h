#pragma once

#include "SonbrixKit/core/net/SBMapper.h"
#include "SonbrixKit/core/records/SBPagination.h"

#include <functional>
#include <memory>

// Mappers of pages of R records that treat each record before the page is sent:
// one that hands every record to `each`, one that keeps only those `keep` accepts
// (in page order). A fresh page is made for each answer, so nothing is shared.
class SBPageMapper {
 public:
  template <typename R>
  static std::shared_ptr<const SBMapper> enumerating(std::function<void(R& record)> each) {
    return mapping<R>([each](SBPagination& page) {
      for (const auto& record : page.records<R>()) each(*record);
    });
  }

  template <typename R>
  static std::shared_ptr<const SBMapper> filtering(std::function<bool(const R& record)> keep) {
    return mapping<R>([keep](SBPagination& page) {
      QVariantList kept;
      for (const QVariant& element : page.data) {
        const auto record = element.value<std::shared_ptr<R>>();
        if (record && keep(*record)) kept << element;
      }
      page.data = kept;
    });
  }

 private:
  template <typename R>
  static std::shared_ptr<const SBMapper> mapping(std::function<void(SBPagination& page)> treat) {
    return SBMapper::mapWith([treat](const QVariant& body) {
      return SBPagination::signalPaginationFor<R>(body).map([treat](const QVariant& value) {
        if (const auto page = value.value<std::shared_ptr<SBPagination>>()) treat(*page);
        return value;
      });
    });
  }
};
