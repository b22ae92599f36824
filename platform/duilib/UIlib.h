#pragma once

// The UI library in one include.

#include "duilib/UIAccessibility.h"
#include "duilib/UIBind.h"
#include "duilib/UIButton.h"
#include "duilib/UIButtonLayout.h"
#include "duilib/UIContainer.h"
#include "duilib/UIControl.h"
#include "duilib/UIDefine.h"
#include "duilib/UIDelegate.h"
#include "duilib/UIDlgBuilder.h"
#include "duilib/UIEdit.h"
#include "duilib/UIGifAnim.h"
#include "duilib/UIHighDpi.h"
#include "duilib/UILabel.h"
#include "duilib/UILayout.h"
#include "duilib/UIList.h"
#include "duilib/UIManager.h"
#include "duilib/UIScrollBar.h"
#include "duilib/UISlider.h"
#include "duilib/UITextMarkup.h"
#include "duilib/render/UIRender.h"
