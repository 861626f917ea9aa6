object OpenForm: TOpenForm
  Left = 300
  Top = 250
  ActiveControl = btOK
  BorderStyle = bsDialog
  Caption = 'Open File'
  ClientHeight = 100
  ClientWidth = 377
  KeyPreview = True
  Position = poScreenCenter
  ShowHint = True
  OnKeyPress = FormKeyPress
  OnKeyUp = FormKeyUp
  OnShow = FormShow
  object Label1: TLabel
    Left = 8
    Top = 11
    Width = 147
    Height = 13
    AutoSize = False
    Caption = 'Enter &name of file to be loaded:'
    FocusControl = ComboFile
  end
  object Label2: TLabel
    Left = 168
    Top = 11
    Width = 133
    Height = 13
    AutoSize = False
    Caption = 'Press ESC to abort search...'
  end
  object ComboFile: TComboBox
    Left = 16
    Top = 27
    Width = 257
    Height = 21
    Hint = 'Choose a file to open'
    ItemHeight = 13
    TabOrder = 0
    OnKeyPress = ComboFileKeyPress
  end
  object btOpen: TButton
    Left = 274
    Top = 27
    Width = 21
    Height = 22
    Caption = '...'
    TabOrder = 1
    OnClick = btOpenClick
  end
  object btOK: TButton
    Left = 16
    Top = 66
    Width = 75
    Height = 25
    Caption = 'Ok'
    Default = True
    TabOrder = 2
    OnClick = btOKClick
  end
  object btCancel: TButton
    Left = 106
    Top = 66
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 3
  end
  object btClearHistory: TButton
    Left = 197
    Top = 66
    Width = 75
    Height = 25
    Hint = 'This will clear the complete history list'
    Caption = '&Clear history'
    TabOrder = 5
    OnClick = btClearHistoryClick
  end
  object btUncache: TButton
    Left = 287
    Top = 66
    Width = 75
    Height = 25
    Hint = 'Clear the folder cache entry for the item in the edit field'
    Caption = '&Remove'
    TabOrder = 6
    OnClick = btRemoveClick
  end
  object FindAnimate: TAnimate
    Left = 312
    Top = 8
    Width = 48
    Height = 50
    Active = False
    CommonAVI = aviFindFile
    StopFrame = 23
    OnClose = FindAnimateStatusChange
    OnOpen = FindAnimateStatusChange
  end
  object OpenDialog1: TOpenDialog
    Filter = 'All files (*.*)|*.*'
    Options = [ofHideReadOnly, ofPathMustExist, ofFileMustExist]
  end
end
