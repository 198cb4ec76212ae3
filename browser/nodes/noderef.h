#pragma once
// NodeRef<T>: an owning hold on a browser node through its object count
// (CmObject::incrementRefCount / decrementRefCount), the count that lists,
// the window's tree and creators use. A plain CmRef would hold the node's
// interface count instead, which belongs to interface users (a query and its
// release). Released on every path.
//
//     NodeRef<FolderNode> made = NodeRef<FolderNode>::adopt(new FolderNode(parent, path));
//     NodeRef<BrowserNode> kept = NodeRef<BrowserNode>::retain(list.at(0));

#include "base/object/cmref.h"

template<class T>
using NodeRef = CmRef<T, CmObjectCount>;
