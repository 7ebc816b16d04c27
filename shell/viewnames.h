// The names of the reading windows' layer that the shell uses as its own.
#pragma once

#include "views/contentpicker.h"
#include "views/readingwindow.h"
#include "views/requestcode.h"

namespace palora::shell {
using views::AtthakathaCollection;
using views::BuddhadhammaCollection;
using views::CatalogRequest;
using views::ChantCollection;
using views::Collection;
using views::CollectionOf;
using views::EncyclopediaCollection;
using views::IndexOf;
using views::MakeRequest;
using views::MilindapanhaCollection;
using views::ReadingWindow;
using views::RequestCode;
using views::SearchCollectionCode;
using views::SearchRequest;
using views::TakesEscapeProperty;
using views::TfrmContent;
using views::TipitakaCollection;
using views::VisuddhimaggaCollection;
} // namespace palora::shell
