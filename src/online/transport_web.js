// The page's side of transport_web.cpp, linked with --js-library.
mergeInto(LibraryManager.library, {
  // The browser's WebSocket constructor throws for an address it refuses
  // (one its URL parser rejects, ws:// from an https page): the game gets
  // 0 and says so, where the exception would have stopped the page.
  vantrel_websocket_new__deps: ['emscripten_websocket_new'],
  vantrel_websocket_new: function(attributes) {
    try {
      return _emscripten_websocket_new(attributes);
    } catch (e) {
      return 0;
    }
  },
  // emscripten_websocket_delete takes the callbacks off but keeps the
  // socket in its table (Debian's emscripten deletes the wrong key): each
  // connection of a long evening would stay behind.
  vantrel_websocket_delete__deps: ['$WS', 'emscripten_websocket_delete'],
  vantrel_websocket_delete: function(socket) {
    _emscripten_websocket_delete(socket);
    delete WS.sockets[socket];
  },
});
